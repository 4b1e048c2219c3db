/*
 * Looks up text styles by name in one fixed table, for C++ as a struct and for QML as a map. Both
 * lookups share the same fallback, so a misspelt name yields a usable style and no error.
 */
#include "core/theme/text_styles.h"

#include <QHash>

namespace qlm {

namespace {

const QHash<QString, QlmTextStyle>& styleTable() {
  // Built on the first call and shared read-only afterwards. Sizes are unscaled: "headerTitle" has
  // 17, which at the default scale of 16/17 shows as 16 pixels.
  static const QHash<QString, QlmTextStyle> styles{
      {"rowTitle", {400, 16, "textPrimary", false}},
      {"rowSubtitle", {400, 12, "textSecondary", false}},
      {"rowDetail", {400, 13, "textSecondary", false}},
      {"meta", {400, 12, "textSecondary", true}},
      {"body", {400, 15, "textPrimary", false}},
      {"chip", {500, 15, "textPrimary", false}},
      {"miniTitle", {500, 15, "textPrimary", false}},
      {"sectionHead", {500, 15, "textSecondary", false}},
      {"listHeader", {500, 13, "textSecondary", false}},
      {"footer", {400, 17, "textSecondary", false}},
      {"headerTitle", {500, 17, "accent", false}},
      {"sheetTitle", {500, 18, "textPrimary", false}},
      {"playerTitle", {500, 22, "textPrimary", false}},
      {"playerSubtitle", {400, 16, "textSecondary", false}},
      {"smallFigure", {400, 11, "textSecondary", true}},
      {"badge", {500, 11, "textSecondary", false}},
      {"caption", {400, 14, "textSecondary", false}},
      {"pill", {500, 14, "textPrimary", false}},
      {"actionButton", {600, 15, "textPrimary", false}},
      {"button", {500, 16, "textPrimary", false}},
      {"title", {500, 17, "textPrimary", false}},
      {"primaryButton", {600, 17, "textPrimary", false}},
      {"sectionTitle", {500, 20, "textPrimary", false}},
      {"lyricsPage", {600, 22, "textPrimary", false}},
      {"lyricsLine", {700, 28, "textPrimary", false}},
      // What the user types: text fields and search fields.
      {"field", {400, 16, "textPrimary", false}},
      {"searchField", {400, 17, "textPrimary", false}},
      {"compactField", {400, 15, "textPrimary", false}},
  };
  return styles;
}

}  // namespace

QlmTextStyle qlmTextStyle(const QString& name) {
  const auto& styles = styleTable();
  // Should "body" ever leave the table, the inner lookup gives a default-constructed QlmTextStyle,
  // whose 400, 15 and "textPrimary" match today's "body" row.
  return styles.value(name, styles.value("body"));
}

QStringList qlmTextStyleNames() { return styleTable().keys(); }

// The keys are the property names QML reads, so renaming one here breaks bindings such as
// Theme.textStyle("field").size without a compile error.
QVariantMap qlmTextStyleMap(const QString& name) {
  const QlmTextStyle style = qlmTextStyle(name);
  return {{"weight", style.weight},
          {"size", style.size},
          {"colorToken", style.colorToken},
          {"tabularFigures", style.tabularFigures}};
}

}  // namespace qlm
