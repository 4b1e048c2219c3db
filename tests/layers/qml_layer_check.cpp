/*
 * Reads an application folder as plain text and reports, one string per problem, where its QML
 * breaks the layer rules. A first walk gathers the type names that QML files and headers declare,
 * each with its layer; a second goes through the sorted QML files and tests the types they name
 * and the QML files they load by path against the USES lists of CMakeLists.txt. Uses between two
 * features are also collected as edges of a graph, which is searched for a circle at the end. An
 * empty result means that no problem was found.
 */
#include "qml_layer_check.h"

#include <functional>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

namespace qlm::test {

namespace {

// A layer is "root", "core", "shared" (the kit) or "features/<name>"; empty for a file in none.
QString layerOf(const QString& relativePath) {
  // "Main.qml" has one part and is root; "features/player/Page.qml" has three and gives
  // "features/player". "features/Page.qml" has only two, so it names no feature and lies in no
  // layer.
  const QStringList parts = relativePath.split(u'/');
  if (parts.size() == 1) return QStringLiteral("root");
  if (parts[0] == u"core" || parts[0] == u"shared") return parts[0];
  if (parts[0] == u"features" && parts.size() > 2) return "features/" + parts[1];
  return {};
}

// Only meaningful for a layer that isFeature() accepts, so callers test that first; for "core" or
// "shared" the result is empty.
QString featureName(const QString& layer) { return layer.mid(QStringLiteral("features/").size()); }
bool isFeature(const QString& layer) { return layer.startsWith(u"features/"); }

QString describe(const QString& layer) {
  if (layer == u"root") return QStringLiteral("the composition root");
  if (layer == u"shared") return QStringLiteral("the kit");
  if (isFeature(layer)) return "feature " + featureName(layer);
  return layer;
}

// A file that cannot be opened reads as an empty one. Without a readable CMakeLists.txt no feature
// is known, and each QML file under features/<name> is then reported as lacking its qlm_feature
// line.
QString readText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

// Feature name -> the features its qlm_feature(...) line USES.
QMap<QString, QStringList> featureUses(const QString& cmakeText) {
  static const QRegularExpression comment(QStringLiteral("#[^\n]*"));
  static const QRegularExpression call(QStringLiteral("\\bqlm_feature\\s*\\(([^)]*)\\)"));
  static const QRegularExpression space(QStringLiteral("\\s+"));
  QString text = cmakeText;
  // Comments go first because the call pattern ends at the first ")", which may stand in a comment
  // inside the call.
  text.remove(comment);
  QMap<QString, QStringList> uses;
  for (const auto& match : call.globalMatch(text)) {
    const QStringList words = match.captured(1).split(space, Qt::SkipEmptyParts);
    if (words.isEmpty()) continue;
    // Looking the name up creates its entry even when the call has no USES. qmlLayerProblems()
    // relies on this to tell a feature that uses nothing from one that was never declared.
    QStringList& used = uses[words[0]];
    // Words count only between USES and PUBLISHES: "player USES library queue PUBLISHES events"
    // gives player the list library, queue.
    bool inUses = false;
    for (const QString& word : words.mid(1)) {
      if (word == u"USES" || word == u"PUBLISHES")
        inUses = word == u"USES";
      else if (inUses)
        used.append(word);
    }
  }
  return uses;
}

// A layer may use itself, the root may use everything, and everything may use core. The kit is
// open to all but core. One feature sees another only when its own USES names it: if a uses b and
// b uses c, a still may not use c.
bool mayUse(const QMap<QString, QStringList>& uses, const QString& from, const QString& to) {
  if (from == to || from == u"root" || to == u"core") return true;
  if (to == u"shared") return from != u"core";
  return isFeature(from) && isFeature(to) && uses.value(featureName(from)).contains(featureName(to));
}

// Extending USES is offered only between two features, since that list has no say over the other
// layers; there the type has to move.
QString remedy(const QString& from, const QString& to, const QString& type) {
  if (isFeature(from) && isFeature(to))
    return QStringLiteral(
               "add %1 to the USES of %2 in app/CMakeLists.txt where the use is genuine and "
               "makes no circle, or move %3 down to the kit or core")
        .arg(featureName(to), featureName(from), type);
  return QStringLiteral("%1 may not see %2: move %3 down").arg(describe(from), describe(to), type);
}

struct Declared {
  QString layer;
  QString file;
};

struct Types {
  QHash<QString, Declared> named;       // QML files and registered classes
  QHash<QString, Declared> valueTypes;  // QML_VALUE_TYPE names (lower case)
};

// The QML types that `header` registers, by the class each registration stands in.
void addRegisteredTypes(const QString& header, const Declared& where, Types& types) {
  static const QRegularExpression comment(QStringLiteral("//[^\n]*|/\\*.*?\\*/"),
                                          QRegularExpression::DotMatchesEverythingOption);
  // The closing ":" or "{" leaves out forward declarations such as "class Song;", and the
  // lookbehind leaves out "enum class".
  static const QRegularExpression declaration(
      QStringLiteral("(?<!enum )\\b(?:class|struct|namespace)\\s+(\\w+)\\s*(?:final\\s*)?[:{]"));
  static const QRegularExpression registration(
      QStringLiteral("\\bQML_(ELEMENT|NAMED_ELEMENT|VALUE_TYPE)\\b(?:\\(\\s*(\\w+)\\s*\\))?"));
  QString text = header;
  text.replace(comment, QStringLiteral(" "));
  // Kept in text order with their offsets, so that a registration can be matched to a declaration
  // by position.
  QList<QPair<qsizetype, QString>> declarations;
  for (const auto& match : declaration.globalMatch(text))
    declarations.append({match.capturedStart(), match.captured(1)});
  for (const auto& match : registration.globalMatch(text)) {
    QString name = match.captured(2);
    if (match.captured(1) == u"ELEMENT") {
      // QML_ELEMENT carries no name of its own. The loop keeps overwriting, so the last
      // declaration that starts before the macro gives the name.
      for (const auto& [at, declared] : declarations) {
        if (at < match.capturedStart()) name = declared;
      }
    }
    // Empty when a QML_ELEMENT has no declaration before it or another macro has no plain name in
    // its brackets; there is nothing to register then.
    if (name.isEmpty()) continue;
    (match.captured(1) == u"VALUE_TYPE" ? types.valueTypes : types.named).insert(name, where);
  }
}

// Comments and texts of QML source, each matched whole: a "//" inside a text is no comment.
const QRegularExpression& commentsAndTexts() {
  // The search runs from left to right and takes each match whole, so whichever opens first wins:
  // a quote inside a comment starts no text either.
  static const QRegularExpression noise(
      QStringLiteral(
          "//[^\n]*|/\\*.*?\\*/|\"(?:\\\\.|[^\"\\\\])*\"|'(?:\\\\.|[^'\\\\])*'|`(?:\\\\.|[^`\\\\])*`"),
      QRegularExpression::DotMatchesEverythingOption);
  return noise;
}

// The names that the QML source `qml` uses as types: comments, texts, imports and pragmas
// removed, names after a dot skipped.
QSet<QString> usedNames(const QString& qml, const Types& types) {
  const QRegularExpression& noise = commentsAndTexts();
  static const QRegularExpression directive(QStringLiteral("^\\s*(?:import|pragma)\\b[^\n]*"),
                                            QRegularExpression::MultilineOption);
  // In "Theme.Dark" only Theme is taken. Names of Qt's own types match here too, but drop out
  // below unless the application declares the same name.
  static const QRegularExpression name(QStringLiteral("(?<![\\w.])[A-Z]\\w*"));
  // Value types are lower case like ids and properties, so a word counts only where these forms
  // put a type, as song in "property song current".
  static const QRegularExpression valueTypeName(
      QStringLiteral("\\bproperty\\s+(\\w+)|\\blist\\s*<\\s*(\\w+)"));
  QString code = qml;
  code.replace(noise, QStringLiteral(" "));
  code.replace(directive, QString());
  QSet<QString> used;
  for (const auto& match : name.globalMatch(code)) {
    if (types.named.contains(match.captured())) used.insert(match.captured());
  }
  for (const auto& match : valueTypeName.globalMatch(code)) {
    const QString candidate = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
    if (types.valueTypes.contains(candidate)) used.insert(candidate);
  }
  return used;
}

// The QML files that the source `qml` of `file` names by a path in a text (a Loader's source,
// Qt.createComponent, Qt.resolvedUrl), as paths under the application folder: a resource path of
// the module ("qrc:/Quilmera/...", also with "/qt/qml" before the module) or a path relative to
// the file's folder. Texts with another scheme or an absolute path name nothing of the tree.
QStringList loadedPaths(const QString& qml, const QString& file) {
  // The captured rest is already a path under the application folder:
  // "qrc:/Quilmera/shared/Bar.qml" gives "shared/Bar.qml".
  static const QRegularExpression resource(QStringLiteral("^(?:qrc)?:(?:/qt/qml)?/Quilmera/(.+)$"));
  QStringList paths;
  for (const auto& match : commentsAndTexts().globalMatch(qml)) {
    const QString token = match.captured();
    // A text starts with its quote mark, so a leading slash can only be a comment.
    if (token.startsWith(u'/')) continue;  // a comment
    const QString text = token.mid(1, token.size() - 2);
    if (!text.endsWith(u".qml")) continue;
    const QRegularExpressionMatch inModule = resource.match(text);
    if (inModule.hasMatch()) {
      paths.append(QDir::cleanPath(inModule.captured(1)));
    } else if (!text.contains(u':') && !text.startsWith(u'/')) {
      // From "features/player/Page.qml", "../../shared/Bar.qml" becomes "shared/Bar.qml". A path
      // that still starts with "../" once cleaned leaves the application folder and is dropped.
      const QString path = QDir::cleanPath(QFileInfo(file).path() + u'/' + text);
      if (!path.startsWith(u"../")) paths.append(path);
    }
  }
  return paths;
}

// The first circle in `edges` (feature -> used feature -> an example use), as
// "a uses b (x.qml uses B), b uses a (...)"; empty when there is none.
QString firstCircle(const QMap<QString, QMap<QString, QString>>& edges) {
  // A feature not yet visited has no entry and reads as 0. Done features are not entered again, as
  // all they lead to has been walked.
  QHash<QString, int> state;  // 1 on the current path, 2 done
  QStringList path;
  QString found;
  std::function<void(const QString&)> visit = [&](const QString& feature) {
    state[feature] = 1;
    path.append(feature);
    const QMap<QString, QString> next = edges.value(feature);
    for (auto it = next.begin(); found.isEmpty() && it != next.end(); ++it) {
      if (state.value(it.key()) == 1) {
        // Cuts off the way that led to the circle: with the path c, a, b and an edge from b back
        // to a, the circle is a, b, a, and the steps read "a uses b", "b uses a".
        QStringList circle = path.mid(path.indexOf(it.key()));
        circle.append(it.key());
        QStringList steps;
        for (qsizetype i = 0; i + 1 < circle.size(); ++i)
          steps.append(QStringLiteral("%1 uses %2 (%3)")
                           .arg(circle[i], circle[i + 1], edges.value(circle[i]).value(circle[i + 1])));
        found = steps.join(QStringLiteral(", "));
      } else if (state.value(it.key()) == 0) {
        visit(it.key());
      }
    }
    path.removeLast();
    state[feature] = 2;
  };
  for (auto it = edges.begin(); found.isEmpty() && it != edges.end(); ++it) {
    if (state.value(it.key()) == 0) visit(it.key());
  }
  return found;
}

}  // namespace

// Declarations are gathered from the whole tree before any use is judged, because a file may use a
// type that the walk meets later.
QStringList qmlLayerProblems(const QString& appDir) {
  const QDir app(appDir);
  const QMap<QString, QStringList> uses =
      featureUses(readText(app.filePath(QStringLiteral("CMakeLists.txt"))));

  Types types;
  QStringList qmlFiles;
  QDirIterator it(appDir, {"*.qml", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString relative = app.relativeFilePath(path);
    const Declared where{layerOf(relative), relative};
    if (path.endsWith(u".qml")) {
      qmlFiles.append(relative);
      types.named.insert(it.fileInfo().completeBaseName(), where);
    } else {
      addRegisteredTypes(readText(path), where, types);
    }
  }
  // The directory walk promises no order; sorting keeps the report the same from run to run, as
  // does sorting the used names below, which come from a hash set.
  qmlFiles.sort();

  QStringList problems;
  QMap<QString, QMap<QString, QString>> featureEdges;
  for (const QString& file : qmlFiles) {
    const QString layer = layerOf(file);
    if (layer.isEmpty()) {
      problems.append(file +
                      " lies in no layer: QML belongs to core, shared, features/<name> or app/ itself");
      continue;
    }
    if (isFeature(layer) && !uses.contains(featureName(layer))) {
      problems.append(QStringLiteral("%1 lies in features/%2, which has no qlm_feature(%2 ...) line in "
                                     "app/CMakeLists.txt")
                          .arg(file, featureName(layer)));
      continue;
    }
    QStringList used = usedNames(readText(app.filePath(file)), types).values();
    used.sort();
    for (const QString& type : used) {
      // A name found in both tables is judged as the QML file or registered class.
      const Declared& declared = types.named.contains(type) ? types.named[type] : types.valueTypes[type];
      if (!mayUse(uses, layer, declared.layer)) {
        problems.append(QStringLiteral("%1 (%2) uses %3 of %4 (%5): %6")
                            .arg(file, describe(layer), type, declared.file, describe(declared.layer),
                                 remedy(layer, declared.layer, type)));
      }
      // Recorded whether or not the use is allowed. Two features that name each other in USES pass
      // mayUse() both ways, and only the circle search reports them.
      if (isFeature(layer) && isFeature(declared.layer) && layer != declared.layer) {
        QString& example = featureEdges[featureName(layer)][featureName(declared.layer)];
        // The first use found stays as the example quoted in the circle message.
        if (example.isEmpty()) example = file + " uses " + type;
      }
    }
    for (const QString& loaded : loadedPaths(readText(app.filePath(file)), file)) {
      // A path in a text is resolved only at run time, so a wrong one is reported here; it has no
      // file whose layer could be judged, hence the skip.
      if (!qmlFiles.contains(loaded)) {
        problems.append(
            QStringLiteral("%1 loads %2, which is no QML file of the application").arg(file, loaded));
        continue;
      }
      const QString loadedLayer = layerOf(loaded);
      if (!mayUse(uses, layer, loadedLayer)) {
        problems.append(QStringLiteral("%1 (%2) loads %3 (%4) by its path: %5")
                            .arg(file, describe(layer), loaded, describe(loadedLayer),
                                 remedy(layer, loadedLayer, QFileInfo(loaded).completeBaseName())));
      }
      if (isFeature(layer) && isFeature(loadedLayer) && layer != loadedLayer) {
        QString& example = featureEdges[featureName(layer)][featureName(loadedLayer)];
        if (example.isEmpty()) example = file + " loads " + loaded;
      }
    }
  }
  const QString circle = firstCircle(featureEdges);
  if (!circle.isEmpty())
    problems.append("Features use each other in a circle in QML: " + circle +
                    ". Move what they share down to the kit or core, or let the composition root "
                    "(app/*.qml) put them together");
  return problems;
}

}  // namespace qlm::test
