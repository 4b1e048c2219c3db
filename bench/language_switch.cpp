// Switching the interface language re-translates a window of 500 texts in place, and the frame
// right after the switch must already show the new language. A frame here is the window's own
// work for one picture, in its two halves (QQuickRenderControl, no read-back):
//   the UI thread's half: the change itself, polish and the scene-graph sync;
//   the render half: drawing the synced scene.
// Under the threaded render loop the player runs, the render half of one frame runs on the render
// thread while the UI thread already handles the next events, so a switch shows on the next frame
// without dropping one when each half fits in a frame interval. Under a single-threaded loop the two
// halves add up. The window ends with WholeWindowRepaint, as the main window does.
//
//   BM_UnchangedFrame      nothing changed: the renderer redraws nothing (an empty frame)
//   BM_FullRepaintFrame    the page's colour changes: all 500 texts are redrawn, the texts and
//                          their scene-graph nodes unchanged
//   BM_ThemeChangeFrame    light to dark or back (what a step of the theme blend changes): all 500
//                          texts rebuild their scene-graph nodes and are redrawn, words unchanged
//   BM_SwitchLanguage      the switch alone: table swap, every Qlm.tr binding, text layout
//   BM_SwitchLanguageAndFrame  the switch and the first frame that shows it, cycling through the
//                          19 languages, each shown before (warm). Counters:
//                            ui_ms, render_ms      its two halves; x_60hz_ui and x_60hz_render
//                                                  against a 60 Hz frame interval (16.7 ms)
//                            x_60hz_frame          both halves on one thread, against 16.7 ms
//                            full_repaint_*_ms     the halves of a full repaint, measured in the same
//                                                  run (median of 15); x_full_repaint_render compares
//                                                  the two render halves
//                            x_full_repaint, x_theme_change, x_unchanged  the whole switch and frame
//                                                  against those frames
//   BM_FirstSwitchToEachLanguage  the same, the first time in the process each language is shown
//                          (cold: fallback fonts and their glyphs not loaded yet); runs first, so
//                          filter it out to measure the warm ones alone
//
//   bench_language_switch                                        software renderer, offscreen
//   QLM_BENCH_RENDERER=opengl xvfb-run -a bench_language_switch  Qt Quick's default renderer
//                                                                (OpenGL), as the program uses

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickGraphicsDevice>
#include <QQuickItem>
#include <QQuickRenderControl>
#include <QQuickRenderTarget>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <numeric>

#include "core/di/qml_container.h"
#include "core/l10n/app_language.h"
#include "core/l10n/l10n.h"
#include "core/prefs/preference_store.h"
#include "core/theme/theme_state.h"
#include "qt_benchmark_main.h"
#include "shared/widgets/kit_image_providers.h"

namespace {

constexpr QSize kSize{1200, 900};
constexpr double kFrameIntervalMs = 1000.0 / 60;

const char* kWindow = R"(
import QtQuick
import Quilmera
Rectangle {
    id: page
    width: 1200; height: 900
    property bool shade: false
    color: shade ? Qt.tint(Theme.background, "#10808080") : Theme.background
    readonly property var texts: ["Cancel", "Done", "Theme", "Appearance", "Text Size", "System", "Light",
        "Dark", "Smaller", "Default", "Larger", "Theme changed", "Close", "OK", "Green", "Blue", "Purple"]
    Flow {
        anchors.fill: parent
        Repeater {
            model: 500
            QlmText {
                required property int index
                width: 90
                text: Qlm.tr(page.texts[index % 17])
            }
        }
    }
    WholeWindowRepaint {}  // as in the main window
}
)";

bool useOpenGl() { return qEnvironmentVariable("QLM_BENCH_RENDERER") == u"opengl"; }

// Draws the window into an image (software renderer) or an OpenGL texture (default renderer).
class FrameTarget {
 public:
  void attach(QQuickWindow& window, QQuickRenderControl& control) {  // software: nothing to initialise
    if (!useOpenGl()) {
      image_ = QImage(kSize, QImage::Format_ARGB32_Premultiplied);
      window.setRenderTarget(QQuickRenderTarget::fromPaintDevice(&image_));
      return;
    }
    surface_.create();
    if (!context_.create() || !context_.makeCurrent(&surface_))
      qFatal("no OpenGL context (run under xvfb-run)");
    window.setGraphicsDevice(QQuickGraphicsDevice::fromOpenGLContext(&context_));
    if (!control.initialize()) qFatal("render control: OpenGL renderer did not start");
    QOpenGLFunctions* gl = context_.functions();
    gl->glGenTextures(1, &texture_);
    gl->glBindTexture(GL_TEXTURE_2D, texture_);
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSize.width(), kSize.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
    window.setRenderTarget(QQuickRenderTarget::fromOpenGLTexture(texture_, kSize));
  }

  /// Waits until the picture is complete (the OpenGL driver queues its work).
  void finish() {
    if (texture_) context_.functions()->glFinish();
  }

 private:
  QImage image_;
  QOffscreenSurface surface_;
  QOpenGLContext context_;
  GLuint texture_ = 0;
};

/// The two halves of one frame, in milliseconds.
struct FrameTimes {
  double ui = 0;      // the change that asked for the frame, polish and scene-graph sync
  double render = 0;  // drawing the synced scene
  double total() const { return ui + render; }
  FrameTimes& operator+=(const FrameTimes& other) {
    ui += other.ui;
    render += other.render;
    return *this;
  }
};

struct Window {
  QTemporaryDir folder;
  qlm::ProviderContainer container;
  QQmlEngine engine;
  QQuickRenderControl control;
  QQuickWindow window{&control};
  FrameTarget target;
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
    window.resize(kSize);
    window.contentItem()->setSize(kSize);
    root->setParentItem(window.contentItem());
    target.attach(window, control);
    frame();
  }

  /// Runs `change`, then draws one frame, timing the two halves.
  FrameTimes timedFrame(const std::function<void()>& change) {
    QElapsedTimer timer;
    timer.start();
    change();
    control.polishItems();
    control.beginFrame();
    control.sync();
    const qint64 synced = timer.nsecsElapsed();
    control.render();
    control.endFrame();
    target.finish();
    return {synced / 1e6, (timer.nsecsElapsed() - synced) / 1e6};
  }

  void frame() {
    timedFrame([] {});
  }

  void shadePage() { root->setProperty("shade", !root->property("shade").toBool()); }
  /// Light to dark or back at once: what one step of the theme blend changes.
  void flipTheme() {
    dark = !dark;
    qlm::ThemeSettings settings;
    settings.mode = dark ? qlm::ThemeSettings::Dark : qlm::ThemeSettings::Light;
    container.read(qlm::themeStateProvider).apply(settings, false, false);
  }
  bool dark = false;
};

Window& window() {
  static Window* w = new Window;  // never destroyed: it must not outlive the application object
  return *w;
}

const QList<qlm::AppLanguage>& languages() { return qlm::appLanguages(); }

void parseEveryTable() {
  auto& l10n = qlm::L10n::instance();
  const QString shown = l10n.code();
  for (const auto& language : languages()) l10n.load(language.code);
  l10n.load(shown);
}

void switchTo(const qlm::AppLanguage& language) { qlm::L10n::instance().load(language.code); }

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

/// The median of each half over `rounds` frames that each follow `change`.
FrameTimes medianFrame(const std::function<void()>& change, int rounds = 15) {
  Window& w = window();
  std::vector<double> ui, render;
  for (int i = 0; i < rounds; ++i) {
    const FrameTimes times = w.timedFrame(change);
    ui.push_back(times.ui);
    render.push_back(times.render);
  }
  return {median(ui), median(render)};
}

void reportAgainstFrames(benchmark::State& state, const FrameTimes& switched) {
  Window& w = window();
  const FrameTimes fullRepaint = medianFrame([&] { w.shadePage(); });
  const double themeChange = medianFrame([&] { w.flipTheme(); }).total();
  const double unchanged = medianFrame([] {}).total();
  state.counters["ui_ms"] = switched.ui;
  state.counters["render_ms"] = switched.render;
  state.counters["x_60hz_ui"] = switched.ui / kFrameIntervalMs;
  state.counters["x_60hz_render"] = switched.render / kFrameIntervalMs;
  state.counters["x_60hz_frame"] = switched.total() / kFrameIntervalMs;
  state.counters["full_repaint_ui_ms"] = fullRepaint.ui;
  state.counters["full_repaint_render_ms"] = fullRepaint.render;
  state.counters["x_full_repaint_render"] = switched.render / fullRepaint.render;
  state.counters["x_full_repaint"] = switched.total() / fullRepaint.total();
  state.counters["x_theme_change"] = switched.total() / themeChange;
  state.counters["x_unchanged"] = switched.total() / unchanged;
}

void BM_FirstSwitchToEachLanguage(benchmark::State& state) {
  parseEveryTable();  // table parsing is not what this measures
  Window& w = window();
  for (auto _ : state) {
    std::vector<double> totals, ui;
    for (const auto& language : languages()) {
      const FrameTimes times = w.timedFrame([&] { switchTo(language); });
      totals.push_back(times.total());
      ui.push_back(times.ui);
    }
    const double sum = std::accumulate(totals.begin(), totals.end(), 0.0);
    state.SetIterationTime(sum / 1e3 / totals.size());
    state.counters["worst_ms"] = *std::max_element(totals.begin(), totals.end());
    state.counters["worst_ui_ms"] = *std::max_element(ui.begin(), ui.end());
  }
}
BENCHMARK(BM_FirstSwitchToEachLanguage)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_UnchangedFrame(benchmark::State& state) {
  Window& w = window();
  for (auto _ : state) w.frame();
}
BENCHMARK(BM_UnchangedFrame)->Unit(benchmark::kMillisecond);

void BM_FullRepaintFrame(benchmark::State& state) {
  Window& w = window();
  for (auto _ : state) {
    w.shadePage();
    w.frame();
  }
}
BENCHMARK(BM_FullRepaintFrame)->Unit(benchmark::kMillisecond);

void BM_ThemeChangeFrame(benchmark::State& state) {
  Window& w = window();
  for (auto _ : state) {
    w.flipTheme();
    w.frame();
  }
}
BENCHMARK(BM_ThemeChangeFrame)->Unit(benchmark::kMillisecond);

void BM_SwitchLanguage(benchmark::State& state) {
  Window& w = window();
  parseEveryTable();
  qsizetype next = 0;
  for (auto _ : state) {
    switchTo(languages()[next]);
    next = (next + 1) % languages().size();
    state.PauseTiming();
    w.frame();  // keeps each switch's starting point a shown frame
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SwitchLanguage)->Unit(benchmark::kMillisecond);

void BM_SwitchLanguageAndFrame(benchmark::State& state) {
  Window& w = window();
  parseEveryTable();
  for (const auto& language : languages())
    w.timedFrame([&] { switchTo(language); });  // warm: each shown once
  qsizetype next = 0;
  FrameTimes sum;
  for (auto _ : state) {
    sum += w.timedFrame([&] { switchTo(languages()[next]); });
    next = (next + 1) % languages().size();
  }
  const double rounds = double(state.iterations());
  reportAgainstFrames(state, {sum.ui / rounds, sum.render / rounds});  // after the timed loop
}
BENCHMARK(BM_SwitchLanguageAndFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", useOpenGl() ? "xcb" : "offscreen");
  QQuickWindow::setGraphicsApi(useOpenGl() ? QSGRendererInterface::OpenGL : QSGRendererInterface::Software);
  return qlm::bench::runBenchmarksIn<QGuiApplication>(argc, argv);
}
