/*
 * Builds the complete HTML answer, with status, headers and body, that a browser gets for one
 * short message.
 */
#include "features/import/cloud/oauth/oauth_pages.h"

namespace qlm {

LoopbackAnswer oauthPage(const QString& text, int status) {
  static const QString page = QStringLiteral(
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
      "<title>Quilmera</title><style>"
      "html,body{height:100%;margin:0}"
      "body{display:flex;align-items:center;justify-content:center;background:#121214;color:#fff;"
      "font-family:system-ui,-apple-system,\"Segoe UI\",Roboto,sans-serif;font-size:18px;line-height:1.4}"
      "p{max-width:420px;margin:24px;text-align:center}"
      "</style></head><body><p>%1</p></body></html>");
  LoopbackAnswer answer;
  answer.status = status;
  answer.headers = {{"Content-Type", "text/html; charset=utf-8"}, {"Cache-Control", "no-store"}};
  // Escaping happens before the text goes in, so markup in `text` shows up as plain characters.
  // The "100%" in the style sheet is left alone, because arg() replaces only a percent sign
  // followed by a number.
  answer.body = page.arg(text.toHtmlEscaped()).toUtf8();
  return answer;
}

}  // namespace qlm
