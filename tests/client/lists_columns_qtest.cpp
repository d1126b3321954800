// The column order and descriptor texts of the list controls: the initial texts of each
// kind read back unchanged, stored texts applied, spoilt ones ignored as a whole.
#include <QtTest>

#include "zelctlcol.hpp"

class ListsColumnsTest : public QObject {
  Q_OBJECT

 private slots:
  // The order text lists column keys, each ending in '#'. A descriptor reads key:fixed:width:sort.
  // Work and instance lists use two-digit keys, the template list one digit.
  void initialTextsRoundTrip_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("descriptors");
    QTest::newRow("work list") << 0 << "00#01#02#03#04#05#06#07#08#09#10#11#12#"
                               << "00:1:110:0#01:0:110:0#02:1:110:0#03:0:110:0#04:0:110:0#05:0:110:0#06:0:110:0#"
                                  "07:0:40:0#08:0:110:0#09:0:110:0#10:0:110:0#11:0:110:0#12:0:110:0#";
    QTest::newRow("instance list") << 1 << "00#01#02#03#04#05#06#07#"
                                   << "00:1:110:0#01:0:110:0#02:1:110:0#03:0:110:0#04:0:110:0#05:0:110:0#"
                                      "06:0:110:0#07:0:110:0#";
    QTest::newRow("template list") << 2 << "0#1#2#3#4#5#"
                                   << "0:1:110:0#1:0:110:0#2:1:110:0#3:0:110:0#4:0:110:0#5:0:110:0#";
  }
  void initialTextsRoundTrip() {
    QFETCH(int, kind);
    QFETCH(QString, order);
    QFETCH(QString, descriptors);
    const ZelColumnLayout layout = ZelColumnLayout::Initial(static_cast<ZelWfsListKind>(kind));
    QCOMPARE(layout.OrderText(), order);
    // The design's " 40" reads as a width of 40.
    QCOMPARE(layout.DescriptorText(), descriptors);
    // The initial layout has one entry per column the service defines for the kind, and no sort
    // column (-1).
    QCOMPARE(layout.columns.size(), ZelWfsColumns(static_cast<ZelWfsListKind>(kind)).size());
    QCOMPARE(layout.SortColumn(), -1);
  }

  void storedTextsApply() {
    ZelColumnLayout layout = ZelColumnLayout::Initial(ZelWfsListKind::ProcessTemplateList);
    // A text naming only some columns: the others follow in their own order.
    QVERIFY(layout.ReadOrder("3#0#"));
    // From "3#0#", columns 3 and 0 come first, then 1, 2, 4 and 5 in their initial order.
    QCOMPARE(layout.OrderText(), QString("3#0#1#2#4#5#"));
    // Naming one column is enough; the blank before 75 is accepted. A last field of 2 makes column
    // 4 the sort column, and unnamed columns keep their descriptors.
    QVERIFY(layout.ReadDescriptors("4:0: 75:2#"));
    QCOMPARE(layout.SortColumn(), 4);
    QCOMPARE(layout.columns[4].width, 75);
    QCOMPARE(layout.DescriptorText(), QString("0:1:110:0#1:0:110:0#2:1:110:0#3:0:110:0#4:0:75:2#5:0:110:0#"));
  }

  // Every column of the initial texts is shown; width 0 hides one, but never a fixed one.
  void shownHiddenAndFixedColumns() {
    ZelColumnLayout layout = ZelColumnLayout::Initial(ZelWfsListKind::WorkList);
    for (const ZelColumnLayout::Column& c : layout.columns) QVERIFY(c.visible());
    QCOMPARE(layout.columns[7].width, 40);
    QVERIFY(layout.columns[0].fixed && layout.columns[2].fixed && !layout.columns[1].fixed);
    // Width 0 hides column 01. The fixed column 02 keeps its width of 110 even though the text
    // gives it 0.
    QVERIFY(layout.ReadDescriptors("01:0:0:0#02:1:0:0#"));
    QVERIFY(!layout.columns[1].visible());
    QVERIFY(layout.columns[2].visible());
    QCOMPARE(layout.columns[2].width, 110);
    QVERIFY(layout.DescriptorText().startsWith("00:1:110:0#01:0:0:0#02:1:110:0#"));
  }

  // Each row must fail as a whole: an empty text, no final '#', an unknown or repeated key,
  // letters, too few fields, a fixed flag other than 0 or 1, or a sort field of 3.
  void spoiltTextsChangeNothing_data() {
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("descriptors");
    QTest::newRow("empty") << "" << "";
    QTest::newRow("no closing #") << "0#1" << "0:1:110:0";
    QTest::newRow("unknown column") << "9#" << "9:1:110:0#";
    QTest::newRow("twice the same column") << "1#1#" << "1:1:110:0#1:x:110:0#";
    QTest::newRow("letters") << "a#" << "0:1:wide:0#";
    QTest::newRow("too few fields") << "0##" << "0:1:110#";
    QTest::newRow("flag out of range") << "-1#" << "0:2:110:0#";
    QTest::newRow("sort out of range") << "0#0#" << "0:1:110:3#";
  }
  void spoiltTextsChangeNothing() {
    QFETCH(QString, order);
    QFETCH(QString, descriptors);
    ZelColumnLayout layout = ZelColumnLayout::Initial(ZelWfsListKind::ProcessTemplateList);
    const QString initialOrder = layout.OrderText();
    const QString initialDescriptors = layout.DescriptorText();
    // Both reads return false and both texts still equal the initial ones, so a text is applied
    // entirely or not at all.
    QVERIFY(!layout.ReadOrder(order));
    QVERIFY(!layout.ReadDescriptors(descriptors));
    QCOMPARE(layout.OrderText(), initialOrder);
    QCOMPARE(layout.DescriptorText(), initialDescriptors);
  }
};

QTEST_GUILESS_MAIN(ListsColumnsTest)
#include "lists_columns_qtest.moc"
