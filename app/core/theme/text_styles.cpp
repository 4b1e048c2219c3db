#include "core/theme/text_styles.h"

#include <QHash>

namespace qlm {

QlmTextStyle qlmTextStyle(const QString& name) {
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
  };
  return styles.value(name, styles.value("body"));
}

QVariantMap qlmTextStyleMap(const QString& name) {
  const QlmTextStyle style = qlmTextStyle(name);
  return {{"weight", style.weight},
          {"size", style.size},
          {"colorToken", style.colorToken},
          {"tabularFigures", style.tabularFigures}};
}

}  // namespace qlm
