#include "FieldColumnProxy.h"
#include "FieldNameRole.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

#include <memory>

// One field of a table as a one-column table: which column it shows, and that it follows every
// change of its source as a model must (QAbstractItemModelTester watches each case).
class tst_FieldColumnProxy : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void showsTheNamedField_data();
    void showsTheNamedField();
    void followsTheSource_data();
    void followsTheSource();
    void titleIsTheProxysOwn();
    void anotherFieldKeepsTheCurrentRow();

private:
    QString shown(int row) const { return m_proxy->index(row, 0).data().toString(); }

    std::unique_ptr<QStandardItemModel> m_source;
    std::unique_ptr<FieldColumnProxy> m_proxy;
};

// Three records of three fields: title, date, text; the headers name the fields.
void tst_FieldColumnProxy::init()
{
    m_source = std::make_unique<QStandardItemModel>(3, 3);
    const QStringList fields{QStringLiteral("CIM"), QStringLiteral("DATUM"), QStringLiteral("VERS")};
    for (int column = 0; column < 3; ++column) {
        m_source->setHeaderData(column, Qt::Horizontal, fields.at(column), FieldNameRole);
        m_source->setHeaderData(column, Qt::Horizontal, fields.at(column).toLower());
        for (int row = 0; row < 3; ++row)
            m_source->setItem(row, column, new QStandardItem(fields.at(column) + QString::number(row)));
    }
    m_proxy = std::make_unique<FieldColumnProxy>();
    m_proxy->setFieldName(QStringLiteral("CIM"));
    m_proxy->setSourceModel(m_source.get());
    new QAbstractItemModelTester(m_proxy.get(), QAbstractItemModelTester::FailureReportingMode::Fatal, m_proxy.get());
}

void tst_FieldColumnProxy::showsTheNamedField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("column");   // the source's column shown, -1: none

    QTest::newRow("the first field") << "CIM" << 0;
    QTest::newRow("a later field, named in another case") << "vers" << 2;
    QTest::newRow("a field the source lacks") << "NINCS" << -1;
    QTest::newRow("no field") << "" << -1;
}

void tst_FieldColumnProxy::showsTheNamedField()
{
    QFETCH(QString, field);
    QFETCH(int, column);

    m_proxy->setFieldName(field);
    QCOMPARE(m_proxy->sourceColumn(), column);
    // Always one column, so that a view keeps a current record even without the field.
    QCOMPARE(m_proxy->columnCount(), 1);
    QCOMPARE(m_proxy->rowCount(), 3);
    QCOMPARE(m_proxy->headerData(0, Qt::Horizontal).toString(), column < 0 ? QString() : field.toLower());
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(shown(row), column < 0 ? QString() : m_source->index(row, column).data().toString());
        // Every field of a record leads to the record's one cell, and the cell back to its record.
        QCOMPARE(m_proxy->mapToSource(m_proxy->index(row, 0)).row(), row);
        for (int sourceColumn = 0; sourceColumn < 3; ++sourceColumn)
            QCOMPARE(m_proxy->mapFromSource(m_source->index(row, sourceColumn)), m_proxy->index(row, 0));
    }
    QVERIFY(!m_proxy->index(0, 1).isValid());
    QVERIFY(!m_proxy->index(3, 0).isValid());
}

void tst_FieldColumnProxy::followsTheSource_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("titles");         // the proxy's rows afterwards, joined by "|"
    QTest::addColumn<int>("dataChanges");        // dataChanged notices the proxy sent
    QTest::addColumn<int>("resets");

    QTest::newRow("a record inserted") << "insert row" << "CIM0|new|CIM1|CIM2" << 0 << 0;
    QTest::newRow("a record removed") << "remove row" << "CIM0|CIM2" << 0 << 0;
    QTest::newRow("the shown field changed") << "set title" << "CIM0|changed|CIM2" << 1 << 0;
    QTest::newRow("another field changed: no notice") << "set date" << "CIM0|CIM1|CIM2" << 0 << 0;
    QTest::newRow("a field inserted before it: a new table, the same field")
        << "insert column" << "CIM0|CIM1|CIM2" << 0 << 1;
    QTest::newRow("the field removed: a new table without it") << "remove column" << "||" << 0 << 1;
    QTest::newRow("the source reset") << "clear" << "" << 0 << 1;
}

void tst_FieldColumnProxy::followsTheSource()
{
    QFETCH(QString, change);
    QFETCH(QString, titles);
    QFETCH(int, dataChanges);
    QFETCH(int, resets);

    QSignalSpy changed(m_proxy.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(m_proxy.get(), &QAbstractItemModel::modelReset);
    if (change == QLatin1String("insert row"))
        m_source->insertRow(1, {new QStandardItem(QStringLiteral("new")), new QStandardItem, new QStandardItem});
    else if (change == QLatin1String("remove row"))
        m_source->removeRow(1);
    else if (change == QLatin1String("set title"))
        m_source->setData(m_source->index(1, 0), QStringLiteral("changed"));
    else if (change == QLatin1String("set date"))
        m_source->setData(m_source->index(1, 1), QStringLiteral("changed"));
    else if (change == QLatin1String("insert column"))
        m_source->insertColumn(0);
    else if (change == QLatin1String("remove column"))
        m_source->removeColumn(0);
    else
        m_source->clear();

    QStringList rows;
    for (int row = 0; row < m_proxy->rowCount(); ++row)
        rows << shown(row);
    QCOMPARE(rows.join(QLatin1Char('|')), titles);
    QCOMPARE(changed.count(), dataChanges);
    QCOMPARE(reset.count(), resets);
}

// The view's title is set on the proxy; the source, which other views share, keeps its own.
void tst_FieldColumnProxy::titleIsTheProxysOwn()
{
    QSignalSpy headers(m_proxy.get(), &QAbstractItemModel::headerDataChanged);
    QVERIFY(m_proxy->setHeaderData(0, Qt::Horizontal, QStringLiteral("Cím")));
    QCOMPARE(m_proxy->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Cím"));
    QCOMPARE(m_source->headerData(0, Qt::Horizontal).toString(), QStringLiteral("cim"));
    QCOMPARE(headers.count(), 1);
    // A later title in the source does not replace it.
    m_source->setHeaderData(0, Qt::Horizontal, QStringLiteral("other"));
    QCOMPARE(m_proxy->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Cím"));
    QCOMPARE(headers.count(), 1);
    // The rows' headers stay the source's.
    QCOMPARE(m_proxy->headerData(2, Qt::Vertical), m_source->headerData(2, Qt::Vertical));
}

// Naming another field changes the texts, not the table: a selection keeps its current row.
void tst_FieldColumnProxy::anotherFieldKeepsTheCurrentRow()
{
    QItemSelectionModel selection(m_proxy.get());
    selection.setCurrentIndex(m_proxy->index(2, 0), QItemSelectionModel::ClearAndSelect);
    QSignalSpy changed(m_proxy.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(m_proxy.get(), &QAbstractItemModel::modelReset);
    m_proxy->setFieldName(QStringLiteral("DATUM"));
    QCOMPARE(selection.currentIndex(), m_proxy->index(2, 0));
    QCOMPARE(selection.currentIndex().data().toString(), QStringLiteral("DATUM2"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(reset.count(), 0);
}

QTEST_MAIN(tst_FieldColumnProxy)
#include "tst_FieldColumnProxy.moc"
