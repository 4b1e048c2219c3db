#include <QtTest>

#include "core/di/provider.h"
#include "core/lyrics/bool_pref.h"
#include "core/lyrics/lyrics_prefs.h"
#include "core/lyrics/lyrics_store.h"
#include "core/prefs/preference_store.h"
#include "core/utils/file_error.h"
#include "support/run_task.h"

class LyricsStoreTest : public QObject {
  Q_OBJECT
 private slots:
  void openCreatesTheLyricsFolderWithItsParents() {
    QTemporaryDir dir;
    const QString support = dir.filePath("roaming/com.tessaran/Quilmera");
    const auto store = qlm::LyricsStore::open(support);
    QCOMPARE(store->directory(), support + "/lyrics");
    QVERIFY(QFileInfo(support + "/lyrics").isDir());
    QCOMPARE(qlm::LyricsStore::open(support)->directory(), store->directory());  // already there
  }

  void openFailsWhenTheFolderCannotBeMade() {
    QTemporaryDir dir;
    QFile blocker(dir.filePath("lyrics"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
      qlm::LyricsStore::open(dir.path());
      QFAIL("expected FileError");
    } catch (const qlm::FileError& e) {
      QCOMPARE(e.path(), dir.filePath("lyrics"));
      QCOMPARE(e.code(), ENOTDIR);
    }
  }

  void theProviderMustBeFilled() {
    qlm::ProviderContainer container;
    QVERIFY_THROWS_EXCEPTION(qlm::ProviderMissing, container.read(qlm::lyricsStoreProvider));
    try {
      container.read(qlm::lyricsStoreProvider);
    } catch (const qlm::ProviderMissing& e) {
      QCOMPARE(QString(e.what()), QString("lyricsStoreProvider must be overridden"));
    }
  }

  void lyricsPanelVisibilityIsStoredAtOnce() {
    QTemporaryDir dir;
    const QString file = qlm::PreferenceStore::filePathIn(dir.path());
    auto prefs = qlm::PreferenceStore::open(file);
    qlm::ProviderContainer container;
    container.override(qlm::sharedPreferencesProvider, prefs);

    qlm::BoolPref& visible = container.read(qlm::lyricsPanelVisibleProvider);
    QCOMPARE(visible.key(), QString("lyrics_panel_visible"));
    QCOMPARE(visible.value(), false);
    QSignalSpy changes(&visible, &qlm::BoolPref::valueChanged);
    visible.set(true);
    QCOMPARE(visible.value(), true);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(prefs->getBool("lyrics_panel_visible"), std::optional<bool>(true));
    visible.set(true);
    QCOMPARE(changes.count(), 1);  // no change, no signal

    // The file follows; a store opened on it later starts from the stored value.
    QTRY_VERIFY(qlm::PreferenceStore::open(file)->getBool("lyrics_panel_visible").value_or(false));
    qlm::BoolPref reopened(qlm::PreferenceStore::open(file), "lyrics_panel_visible");
    QCOMPARE(reopened.value(), true);
  }
};

QTEST_GUILESS_MAIN(LyricsStoreTest)
#include "lyrics_store_test.moc"
