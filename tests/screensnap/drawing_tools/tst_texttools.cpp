// The text dialog and its stored choices, the text tool and the callout tool
// in process: the modal dialog is driven from within its own event loop.
#include <QtTest>

#include "canvasfixture.h"
#include "canvastesting.h"
#include "core/csettingsv2rw.h"
#include "screensnap/drawing_tools/ccalloutdrawingtool.h"
#include "screensnap/drawing_tools/ccalloutgraphicsitem.h"
#include "screensnap/drawing_tools/cfontsizesmodel.h"
#include "screensnap/drawing_tools/cgraphicstextitem.h"
#include "screensnap/drawing_tools/ctextdrawingtool.h"
#include "screensnap/drawing_tools/ctextparametrsdialog.h"
#include "screensnap/drawing_tools/drawingfunctions.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPushButton>
#include <QTextEdit>

using namespace CanvasTesting;

namespace {
DialogAction typeAndAccept(const QString &text)
{
    return [text](CTextParametrsDialog *dialog) {
        dialog->findChild<QTextEdit *>(QStringLiteral("textEdit"))->setPlainText(text);
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    };
}

DialogAction reject()
{
    return [](CTextParametrsDialog *dialog) {
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
    };
}

// The canvas shown on a 640 x 480 picture with a tool of the kind current.
CAbstractDrawingTool *startTool(Canvas &canvas, Zirko::DrawingToolType kind)
{
    canvas.view->setPixmap(picture(640, 480));
    if (!canvas.show())
        return nullptr;
    canvas.view->setCurrentTool(kind);
    return canvas.tool();
}

template <typename T> T *part(QWidget *dialog, const char *name)
{
    return dialog->findChild<T *>(QLatin1String(name));
}

void store(const QString &group, const QString &key, const QVariant &value)
{
    CSettingsV2RW settings;
    settings.beginGroup(QStringLiteral("DrawingTools"));
    settings.beginGroup(group);
    settings.setValue(key, value);
}

} // namespace

class TextToolsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ConfigV2::set_path2files(TestSupport::configDir()); }
    void init()
    {
        CSettingsV2RW settings;
        settings.remove(QStringLiteral("DrawingTools"));
    }

    // Nothing stored: size 16, boxes clear, no text, OK disabled until
    // there is text. Accepted, the choices come back in the next dialog
    // of the same name and not in another's.
    void choicesRemembered()
    {
        {
            CTextParametrsDialog dialog;
            dialog.setSettingsGroup(QStringLiteral("TextSettings"));
            QCOMPARE(part<QComboBox>(&dialog, "sizeComboBox")->currentText(), QStringLiteral("16"));
            QCOMPARE(dialog.font().pointSize(), 16);
            for (const char *box : {"boldCheck", "italicCheck", "underlineCheck", "strikeoutCheck", "contrastBackgroundCheck"})
                QVERIFY(!part<QCheckBox>(&dialog, box)->isChecked());
            QCOMPARE(dialog.text(), QString());
            QPushButton *ok = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
            QVERIFY(!ok->isEnabled());
            part<QTextEdit>(&dialog, "textEdit")->setPlainText(QStringLiteral("x"));
            QVERIFY(ok->isEnabled());
            part<QTextEdit>(&dialog, "textEdit")->clear();
            QVERIFY(!ok->isEnabled());

            part<QTextEdit>(&dialog, "textEdit")->setPlainText(QStringLiteral("Remember me"));
            part<QComboBox>(&dialog, "sizeComboBox")->setCurrentText(QStringLiteral("24"));
            part<QCheckBox>(&dialog, "boldCheck")->setChecked(true);
            part<QCheckBox>(&dialog, "contrastBackgroundCheck")->setChecked(true);
            QCOMPARE(dialog.font().pointSize(), 24);
            QVERIFY(dialog.font().bold());
            ok->click();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        QCOMPARE(storedTextChoice(QStringLiteral("TextSettings"), QStringLiteral("currentText")), QStringLiteral("Remember me"));
        QCOMPARE(storedTextChoice(QStringLiteral("CalloutSettings"), QStringLiteral("currentText")), QString());

        CTextParametrsDialog again;
        again.setSettingsGroup(QStringLiteral("TextSettings"));
        QCOMPARE(again.text(), QStringLiteral("Remember me"));
        QCOMPARE(part<QComboBox>(&again, "sizeComboBox")->currentText(), QStringLiteral("24"));
        QVERIFY(part<QCheckBox>(&again, "boldCheck")->isChecked());
        QVERIFY(again.isContrastBackground());
        QCOMPARE(again.font().pointSize(), 24);

        CTextParametrsDialog callout;
        callout.setSettingsGroup(QStringLiteral("CalloutSettings"));
        QCOMPARE(callout.text(), QString());
        QCOMPARE(part<QComboBox>(&callout, "sizeComboBox")->currentText(), QStringLiteral("16"));
    }

    // Cancel stores nothing: the file stays byte for byte.
    void cancelWritesNothing()
    {
        store(QStringLiteral("TextSettings"), QStringLiteral("currentText"), QStringLiteral("kept"));
        const QByteArray before = userFileBytes();
        CTextParametrsDialog dialog;
        dialog.setSettingsGroup(QStringLiteral("TextSettings"));
        part<QTextEdit>(&dialog, "textEdit")->setPlainText(QStringLiteral("thrown away"));
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(userFileBytes(), before);
    }

    // Stored values the dialog cannot use give the defaults and one warning
    // line naming them; the file keeps them until a dialog is accepted.
    void hostileStoredValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QFont tooLarge;
        tooLarge.setPointSize(99);
        QTest::newRow("font as text") << "currentFont" << QVariant(QStringLiteral("abc"));
        QTest::newRow("font size outside the list") << "currentFont" << QVariant(tooLarge);
        QTest::newRow("text as a point") << "currentText" << QVariant(QPoint(1, 2));
    }
    void hostileStoredValues()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        store(QStringLiteral("TextSettings"), key, value);
        const QByteArray before = userFileBytes();
        {
            TraceCapture trace;
            CTextParametrsDialog dialog;
            dialog.setSettingsGroup(QStringLiteral("TextSettings"));
            const QStringList warnings = trace.matching(QStringLiteral("ignoring stored value"));
            QCOMPARE(warnings.size(), 1);
            QVERIFY2(warnings.first().contains(key) && warnings.first().contains(QLatin1String("TextSettings")),
                     qPrintable(warnings.first()));
            QCOMPARE(part<QComboBox>(&dialog, "sizeComboBox")->currentText(), QStringLiteral("16"));
            QCOMPARE(dialog.text(), QString());
            dialog.reject();
        }
        QCOMPARE(userFileBytes(), before);

        CTextParametrsDialog dialog;
        dialog.setSettingsGroup(QStringLiteral("TextSettings"));
        part<QTextEdit>(&dialog, "textEdit")->setPlainText(QStringLiteral("new"));
        dialog.accept();
        QCOMPARE(storedTextChoice(QStringLiteral("TextSettings"), QStringLiteral("currentText")), QStringLiteral("new"));
        TraceCapture trace;
        CTextParametrsDialog next;
        next.setSettingsGroup(QStringLiteral("TextSettings"));
        QVERIFY(trace.matching(QStringLiteral("ignoring stored value")).isEmpty());
    }

    void fontSizesModel()
    {
        CFontSizesModel model;
        QCOMPARE(model.columnCount(), 1);
        QCOMPARE(model.rowCount(), QFontDatabase::standardSizes().size());
        QCOMPARE(model.data(model.index(0, 0)).toString(), QString::number(QFontDatabase::standardSizes().first()));
        QVERIFY(!model.data(model.index(0, 0), Qt::EditRole).isValid());
        QVERIFY(!model.data(QModelIndex()).isValid());
    }

    // A click asks for the text and places it at the click; an accepted
    // empty text cancels, Cancel leaves the tool waiting, a right click
    // opens nothing.
    void textTool()
    {
        Canvas canvas;
        auto *tool = qobject_cast<CTextDrawingTool *>(startTool(canvas, Zirko::Text));
        QVERIFY(tool);
        QSignalSpy cancels(tool, &CAbstractDrawingTool::cancelRequest);
        QSignalSpy finished(tool, &CAbstractDrawingTool::editingFinished);

        canvas.send(QEvent::MouseButtonPress, {50, 60}, Qt::RightButton, Qt::RightButton);
        QVERIFY(!QApplication::activeModalWidget());

        whenDialogShown(reject());
        canvas.send(QEvent::MouseButtonPress, {50, 60}, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(cancels.count(), 0);
        QCOMPARE(finished.count(), 0);
        QCOMPARE(canvas.tool(), tool);

        whenDialogShown([](CTextParametrsDialog *dialog) {
            // OK is disabled on an empty text; accepted all the same.
            dialog->accept();
        });
        canvas.send(QEvent::MouseButtonPress, {50, 60}, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(cancels.count(), 1);
        QCOMPARE(finished.count(), 0);

        CGraphicsTextItem *item = tool->textItem();
        whenDialogShown(typeAndAccept(QStringLiteral("Placed here")));
        canvas.send(QEvent::MouseButtonPress, {50, 60}, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(item->toPlainText(), QStringLiteral("Placed here"));
        QCOMPARE(item->pos(), QPointF(50, 60));
        QCOMPARE(item->font().pointSize(), 16);
        QCOMPARE(item->scene(), canvas.view->drawingScene());
        QCOMPARE(item->textColor(), QColor(Qt::red));
        // The text is drawn in the pen's colour inside the item.
        const QImage image = canvas.view->renderedPixmap().toImage();
        const QRect box = item->mapRectToScene(item->boundingRect()).toRect() & image.rect();
        bool red = false;
        for (int y = box.top(); y <= box.bottom() && !red; ++y) {
            for (int x = box.left(); x <= box.right() && !red; ++x)
                red = near(image.pixel(x, y), Qt::red, 40);
        }
        QVERIFY(red);
    }

    // A megabyte of pasted text makes its item, and the window goes on
    // handling events.
    void megabyteOfText()
    {
        Canvas canvas;
        auto *tool = qobject_cast<CTextDrawingTool *>(startTool(canvas, Zirko::Text));
        QVERIFY(tool);
        QString text;
        text.reserve(1 << 20);
        while (text.size() < (1 << 20))
            text += QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing elit 0123456789.\n");
        whenDialogShown(typeAndAccept(text));
        canvas.send(QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(tool->textItem()->toPlainText().size(), text.size());
        QCOMPARE(tool->textItem()->scene(), canvas.view->drawingScene());
        bool handled = false;
        QTimer::singleShot(0, [&handled] { handled = true; });
        QTRY_VERIFY(handled);
        QCOMPARE(canvas.view->renderedPixmap().size(), QSize(640, 480));
    }

    void contrastColor_data()
    {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("background");
        const QColor light(209, 209, 209);
        const QColor dark(128, 128, 128);
        QTest::newRow("black") << QColor(Qt::black) << light;
        QTest::newRow("red") << QColor(255, 0, 0) << light;
        QTest::newRow("mid grey") << QColor(128, 128, 128) << light;
        QTest::newRow("white") << QColor(Qt::white) << dark;
        QTest::newRow("yellow") << QColor(255, 255, 0) << dark;
    }
    void contrastColor()
    {
        QFETCH(QColor, text);
        QFETCH(QColor, background);
        QCOMPARE(::contrastColor(text), background);
    }

    // The box goes at the release point, on the side away from the tip.
    void calloutTextPosition_data()
    {
        QTest::addColumn<QPointF>("tip");
        QTest::addColumn<QPointF>("release");
        QTest::addColumn<QPointF>("topLeft");
        QTest::newRow("tip right and below") << QPointF(200, 200) << QPointF(100, 150) << QPointF(20, 120);
        QTest::newRow("tip left and above") << QPointF(100, 100) << QPointF(200, 150) << QPointF(200, 150);
        QTest::newRow("tip right and above") << QPointF(300, 100) << QPointF(200, 150) << QPointF(120, 150);
    }
    void calloutTextPosition()
    {
        QFETCH(QPointF, tip);
        QFETCH(QPointF, release);
        QFETCH(QPointF, topLeft);
        QCOMPARE(CCalloutDrawingTool::textPosition(tip, release, QSizeF(80, 30)), topLeft);
    }

    // Drag, then the dialog: OK places the framed text left of and above
    // the release point (the tip lies right and below); its choices go
    // under "CalloutSettings". Cancel takes the pointer away.
    void calloutTool()
    {
        Canvas canvas;
        auto *tool = qobject_cast<CCalloutDrawingTool *>(startTool(canvas, Zirko::Callout));
        QVERIFY(tool);
        CCalloutGraphicsItem *item = tool->calloutItem();
        QSignalSpy cancels(tool, &CAbstractDrawingTool::cancelRequest);

        whenDialogShown(reject());
        canvas.drag({{200, 200}, {150, 170}, {100, 150}});
        QCOMPARE(cancels.count(), 1);
        QVERIFY(item->path().isEmpty());

        whenDialogShown(typeAndAccept(QStringLiteral("Look")));
        canvas.drag({{200, 200}, {150, 170}, {100, 150}});
        QCOMPARE(item->text(), QStringLiteral("Look"));
        QCOMPARE(item->line(), QLineF(200, 200, 100, 150));
        const QSizeF size = item->textBoundingRect().size();
        QCOMPARE(item->textRect(), QRectF(QPointF(100 - size.width(), 150 - size.height()), size));
        QCOMPARE(item->textColor(), tool->pen().color());
        QVERIFY(item->path().contains(item->textRect().center()));
        QCOMPARE(storedTextChoice(QStringLiteral("CalloutSettings"), QStringLiteral("currentText")), QStringLiteral("Look"));
        QCOMPARE(storedTextChoice(QStringLiteral("TextSettings"), QStringLiteral("currentText")), QString());
        // The frame is drawn in the pen's colour.
        const QImage image = canvas.view->renderedPixmap().toImage();
        const QPointF frameLeft(item->textRect().left(), item->textRect().center().y());
        QVERIFY(near(image.pixel(frameLeft.toPoint()), tool->pen().color(), 40));
    }
};

QTEST_MAIN(TextToolsTest)
#include "tst_texttools.moc"
