/*
 * Runs ImportService through a drop, a file dialog and a folder dialog, recording what reaches its
 * scan callback, and checks the navigation state that openPhoneLink leaves in a ProviderContainer.
 * The service is given a lambda as its scanner and a shared FakePicker for its dialogs, so neither
 * a real dialog nor a real scan is needed. Each import task is waited for before the next starts,
 * so the recorded calls stand in the order of the requests.
 */
#include <qcoro/qcorotask.h>
#include <QtTest>

#include "features/import/import_screen_state.h"
#include "features/import/import_service.h"
#include "shared/navigation/phone_link_opening.h"
#include "shared/navigation/screen_flags.h"

using namespace qlm;

namespace {

struct ScanCall {
  QStringList paths;
  QString source;
};

// Answers with whatever the test put into its fields. Left untouched, it gives an empty list and
// nullopt, which is how the cancelled dialogs are played below.
class FakePicker : public FilePicker {
 public:
  QStringList files;
  std::optional<QString> folder;
  QStringList lastExtensions;
  qlm::Task<QStringList> pickFiles(QString, QStringList extensions) override {
    lastExtensions = extensions;
    co_return files;
  }
  qlm::Task<std::optional<QString>> pickFolder() override { co_return folder; }
};

template <class T>
void runToEnd(qlm::Task<T> task) {
  QCoro::waitFor(std::move(task));
}

}  // namespace

class ImportServiceTest : public QObject {
  Q_OBJECT
 private slots:
  void eachSourceScansOnceWithItsTag() {
    std::vector<ScanCall> calls;
    // Shared, so that the test can still change the picker's answers after handing it to the
    // service.
    auto picker = std::make_shared<FakePicker>();
    ImportService service(
        [&](QStringList paths, QString source) -> qlm::Task<> {
          calls.push_back({paths, source});
          co_return;
        },
        picker);

    runToEnd(service.importDropped({"/a", "/b", "/c.mp3"}));
    picker->files = {"/1.mp3", "/2.flac", "/3.ogg", "/4.wav", "/5.opus"};
    runToEnd(service.pickAndImportFiles());
    picker->folder = "/music";
    runToEnd(service.pickAndImportFolder());

    QCOMPARE(calls.size(), size_t(3));
    QCOMPARE(calls[0].paths, QStringList({"/a", "/b", "/c.mp3"}));
    QCOMPARE(calls[0].source, QString("drop"));
    // Five picked files reach the scan as one call, not as five.
    QCOMPARE(calls[1].paths.size(), 5);
    QCOMPARE(calls[1].source, QString("files"));
    QCOMPARE(calls[2].paths, QStringList({"/music"}));
    QCOMPARE(calls[2].source, QString("folder"));
    QCOMPARE(picker->lastExtensions,
             QStringList({"mp3", "flac", "wav", "m4a", "aac", "aiff", "aif", "ogg", "opus"}));
  }

  void openingPhoneLinkSelectsImportAndClosesTheOtherScreens() {
    ProviderContainer c;
    // Both screens start open, so that the check below can tell that openPhoneLink closed them.
    c.read(phoneShareOpenProvider).set(true);
    c.read(cloudBrowserOpenProvider).set(true);
    openPhoneLink(c, PhoneLinkOpening{std::nullopt, {"t1"}});
    QCOMPARE(c.read(selectedSectionProvider).get(), AppSection::importSrc);
    QVERIFY(c.read(phoneLinkOpenProvider).get());
    QVERIFY(!c.read(phoneShareOpenProvider).get() && !c.read(cloudBrowserOpenProvider).get());
    QCOMPARE(c.read(phoneLinkOpeningProvider).get()->trackIds, QStringList({"t1"}));
    QVERIFY(!c.read(phoneLinkOpeningProvider).get()->peer);
  }

  void cancelledDialogsScanNothing() {
    int calls = 0;
    ImportService service(
        [&](QStringList, QString) -> qlm::Task<> {
          ++calls;
          co_return;
        },
        std::make_shared<FakePicker>());
    runToEnd(service.pickAndImportFiles());
    runToEnd(service.pickAndImportFolder());
    QCOMPARE(calls, 0);
  }
};

QTEST_GUILESS_MAIN(ImportServiceTest)
#include "import_service_test.moc"
