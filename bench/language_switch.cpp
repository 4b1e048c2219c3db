// Switching the interface language re-translates a window of 500 texts in place. Measures the
// switch (table swap and the re-evaluation of every Qlm.tr binding) against one frame of the same
// window (sync and software render), cycling through the 19 languages.
//   bench_language_switch   (offscreen unless QT_QPA_PLATFORM says otherwise)

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include "core/di/qml_container.h"
#include "core/l10n/app_language.h"
#include "core/l10n/l10n.h"
#include "core/prefs/preference_store.h"
#include "shared/widgets/kit_image_providers.h"
#include "qt_benchmark_main.h"

namespace {

constexpr int kTexts = 500;

const char* kWindow = R"(
import QtQuick
import Quilmera
Rectangle {
    id: page
    width: 1200; height: 900
    color: Theme.background
    readonly property var texts: ["Cancel", "Done", "Theme", "Appearance", "Text Size", "System", "Light",
        "Dark", "Smaller", "Default", "Larger", "Theme changed", "Close", "OK", "Green", "Blue", "Purple"]
    Flow {
        anchors.fill: parent
        Repeater {
            model: 500
            QlmText { required property int index; width: 90; text: Qlm.tr(page.texts[index % 17]) }
        }
    }
}
)";

struct Window {
  QTemporaryDir folder;
  qlm::ProviderContainer container;
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> root;

  Window() {
    container.override(qlm::sharedPreferencesProvider,
                       qlm::PreferenceStore::open(qlm::PreferenceStore::filePathIn(folder.path())));
    engine.addImportPath(QStringLiteral("qrc:/"));
    qlm::attachQmlContainer(engine, container);
    qlm::addKitImageProviders(engine, {});
    QQmlComponent component(&engine);
    component.setData(kWindow, QUrl(QStringLiteral("qrc:/bench/Window.qml")));
    root.reset(qobject_cast<QQuickItem*>(component.create()));
    if (!root) qFatal("%s", qPrintable(component.errorString()));
    root->setParentItem(window.contentItem());
    window.resize(1200, 900);
    window.show();
    window.grabWindow();
  }
};

Window& window() {
  static Window w;
  return w;
}

void BM_FrameOf500Texts(benchmark::State& state) {
  Window& w = window();
  for (auto _ : state) benchmark::DoNotOptimize(w.window.grabWindow());
}
BENCHMARK(BM_FrameOf500Texts)->Unit(benchmark::kMillisecond);

void BM_SwitchLanguage500Texts(benchmark::State& state) {
  window();
  const auto& languages = qlm::appLanguages();
  for (const auto& language : languages) qlm::L10n::instance().load(language.code);  // tables parsed once
  qsizetype next = 0;
  for (auto _ : state) {
    qlm::L10n::instance().load(languages[next].code);
    next = (next + 1) % languages.size();
  }
}
BENCHMARK(BM_SwitchLanguage500Texts)->Unit(benchmark::kMillisecond);

void BM_SwitchLanguageAndDrawFrame(benchmark::State& state) {
  Window& w = window();
  const auto& languages = qlm::appLanguages();
  qsizetype next = 0;
  for (auto _ : state) {
    qlm::L10n::instance().load(languages[next].code);
    benchmark::DoNotOptimize(w.window.grabWindow());
    next = (next + 1) % languages.size();
  }
}
BENCHMARK(BM_SwitchLanguageAndDrawFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
  return qlm::bench::runBenchmarksIn<QGuiApplication>(argc, argv);
}
