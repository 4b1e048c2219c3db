/*
 * Keeps the document of a text edit on automatic direction. setEdit ties the edit's signals to
 * letLinesChoose, which reaches the document through the textDocument property and corrects its
 * default option.
 */
#include "features/lyrics/line_directions.h"

#include <QQuickTextDocument>
#include <QTextDocument>
#include <QTextOption>

namespace qlm {

LineDirections::LineDirections(QObject* parent) : QObject(parent) {}

void LineDirections::setEdit(QQuickItem* edit) {
  if (edit_ == edit) return;
  if (edit_) disconnect(edit_, nullptr, this, nullptr);
  edit_ = edit;
  if (edit_) {
    // The signals are named as strings because QQuickItem, the only type known here, does not
    // declare all of them.
    for (const char* change : {SIGNAL(textChanged()), SIGNAL(effectiveHorizontalAlignmentChanged()),
                               SIGNAL(wrapModeChanged()), SIGNAL(widthChanged())})
      connect(edit_, change, this, SLOT(letLinesChoose()));
    letLinesChoose();
  }
  emit editChanged();
}

void LineDirections::letLinesChoose() {
  auto* document = edit_ ? edit_->property("textDocument").value<QQuickTextDocument*>() : nullptr;
  if (!document || !document->textDocument()) return;
  QTextDocument& text = *document->textDocument();
  QTextOption option = text.defaultTextOption();
  // Leaving early spares the document a new layout on signals that did not touch the direction.
  if (option.textDirection() == Qt::LayoutDirectionAuto) return;
  option.setTextDirection(Qt::LayoutDirectionAuto);
  text.setDefaultTextOption(option);
}

}  // namespace qlm
