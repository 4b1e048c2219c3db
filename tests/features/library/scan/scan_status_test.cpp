/*
 * Takes one ScanProgress through a scan's stages and compares its text at each, so later checks
 * build on earlier values.
 */
#include <QtTest>

#include "features/library/scan/scan_status.h"

using namespace qlm;

class ScanStatusTest : public QObject {
  Q_OBJECT
 private slots:
  void progressLineFollowsTheScan() {
    ScanProgress p;
    p.scanning = true;
    QCOMPARE(scanProgressText(p), QString::fromUtf8("Scanning…"));
    p.total = 40, p.processed = 10, p.added = 7;
    QCOMPARE(scanProgressText(p), QString("Importing 10/40  (+7 new)"));
    // The counts and scanning stay set, so cancelling must take precedence over both.
    p.cancelling = true;
    QCOMPARE(scanProgressText(p), QString::fromUtf8("Cancelling…"));
  }
};

QTEST_MAIN(ScanStatusTest)
#include "scan_status_test.moc"
