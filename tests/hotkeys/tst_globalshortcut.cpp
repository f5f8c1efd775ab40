// Global shortcuts grabbed on the root window of a display of the test's
// own, pressed through XTest (xdotool); another program's grabs played by
// support/grabholder.c and its focused window by an X11Peer window.
#include <QtTest>

#include <QLineEdit>
#include <QX11Info>

#include <memory>

#include "hotkeys/cglobalshortcut.h"
#include "hotkeys/cglobalshortcutmanager.h"
#include "hotkeytools.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"

namespace {
const quint32 CtrlAlt = 0x0C;
const quint32 NumLock = 0x10;
const quint32 KeyL = 46;
const quint32 KeyE = 26;
const quint32 KeyT = 28;

CKeyComb ctrlAlt(quint32 keycode)
{
    return CKeyComb(CtrlAlt, keycode);
}

} // namespace

class GlobalShortcutTest : public QObject
{
    Q_OBJECT

    CGlobalShortcutManager *manager() { return CGlobalShortcutManager::instance(); }

    // Presses the combination of a shortcut that fires (the sentinel) and
    // waits for it: every earlier press has been handled by then.
    static bool settled(CGlobalShortcut &sentinel, const QString &keys)
    {
        QSignalSpy fired(&sentinel, &CGlobalShortcut::activate);
        return HotkeyTools::press(keys) && (fired.size() > 0 || fired.wait(10000));
    }
    // Whether grabholder can hold the key now: nobody else has it.
    static bool keyIsFree(quint32 keycode, const QList<quint32> &masks)
    {
        GrabHolder holder;
        return holder.hold(keycode, masks);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QX11Info::isPlatformX11());
        QVERIFY(manager()->hasDisplay());
        QVERIFY(HotkeyTools::setLock(QStringLiteral("Num_Lock"), QStringLiteral("Num Lock"), false));
        QVERIFY(HotkeyTools::setLock(QStringLiteral("Caps_Lock"), QStringLiteral("Caps Lock"), false));
    }
    void cleanup()
    {
        QVERIFY(HotkeyTools::setLock(QStringLiteral("Num_Lock"), QStringLiteral("Num Lock"), false));
        QVERIFY(HotkeyTools::setLock(QStringLiteral("Caps_Lock"), QStringLiteral("Caps Lock"), false));
        manager()->setActive(true, __LINE__);
    }

    // A grabbed combination fires once per press, also with Num Lock on;
    // with Caps Lock on the X server does not grab it, and the press goes to
    // the program that has the focus.
    void locks_data()
    {
        QTest::addColumn<QString>("lockKey");
        QTest::addColumn<QString>("indicator");
        QTest::addColumn<bool>("fires");
        QTest::newRow("no lock") << QString() << QString() << true;
        QTest::newRow("Num Lock") << "Num_Lock" << "Num Lock" << true;
        QTest::newRow("Caps Lock") << "Caps_Lock" << "Caps Lock" << false;
    }
    void locks()
    {
        QFETCH(QString, lockKey);
        QFETCH(QString, indicator);
        QFETCH(bool, fires);
        FocusedPeer peer;
        QVERIFY(peer.isFocused());
        CGlobalShortcut shortcut(ctrlAlt(KeyL));
        QVERIFY(shortcut.isGrabbed());
        QSignalSpy fired(&shortcut, &CGlobalShortcut::activate);
        if (!lockKey.isEmpty())
            QVERIFY(HotkeyTools::setLock(lockKey, indicator, true));

        QVERIFY(HotkeyTools::press(QStringLiteral("ctrl+alt+l")));
        if (fires) {
            QVERIFY(fired.wait(10000));
            // The release and the Num Lock grab bring no second one.
            CGlobalShortcut sentinel(ctrlAlt(KeyE));
            QVERIFY(settled(sentinel, QStringLiteral("ctrl+alt+e")));
            QCOMPARE(fired.size(), 1);
        } else {
            QVERIFY(peer.receives(KeyL));
            QCOMPARE(fired.size(), 0);
        }
    }

    // Empty: registered, nothing grabbed.
    void emptyCombination()
    {
        CGlobalShortcut shortcut;
        QVERIFY(!manager()->registerGlobalShortcut(&shortcut)); // already registered
        QVERIFY(manager()->isRegistered(CKeyComb()));
        QVERIFY(!shortcut.isGrabbed());
        QCOMPARE(shortcut.nativeKey(), CNativeKey());
        QVERIFY(!manager()->grab(&shortcut));
    }

    // Shortcuts of one combination: the one grabbed last fires. Moving
    // another one away leaves that grab alone; when the one that fires goes,
    // one that is left takes the grab over.
    void sameCombination()
    {
        CGlobalShortcut moved(ctrlAlt(KeyL));
        auto left = std::make_unique<CGlobalShortcut>(ctrlAlt(KeyL));
        auto last = std::make_unique<CGlobalShortcut>(ctrlAlt(KeyL));
        QSignalSpy movedFired(&moved, &CGlobalShortcut::activate);
        QSignalSpy leftFired(left.get(), &CGlobalShortcut::activate);
        QSignalSpy lastFired(last.get(), &CGlobalShortcut::activate);
        QVERIFY(HotkeyTools::press(QStringLiteral("ctrl+alt+l")));
        QVERIFY(lastFired.wait(10000));

        QVERIFY(moved.setShortcut(ctrlAlt(KeyT)));
        QVERIFY(moved.isGrabbed());
        QVERIFY(settled(moved, QStringLiteral("ctrl+alt+t")));
        QVERIFY(HotkeyTools::press(QStringLiteral("ctrl+alt+l")));
        QVERIFY(lastFired.wait(10000));
        QCOMPARE(lastFired.size(), 2);

        last.reset();
        QVERIFY(HotkeyTools::press(QStringLiteral("ctrl+alt+l")));
        QVERIFY(leftFired.wait(10000));
        QCOMPARE(movedFired.size(), 1);
        QCOMPARE(leftFired.size(), 1);
        left.reset();
        QVERIFY(keyIsFree(KeyL, {CtrlAlt, CtrlAlt | NumLock}));
    }

    // A change to a combination another shortcut holds goes back: both stay
    // as they were. A change to its own combination does nothing; to the
    // empty one releases the grab.
    void changes()
    {
        CGlobalShortcut holder(ctrlAlt(KeyL));
        CGlobalShortcut shortcut(ctrlAlt(KeyE));
        QSignalSpy holderFired(&holder, &CGlobalShortcut::activate);
        TraceCapture trace;
        QVERIFY(shortcut.setShortcut(ctrlAlt(KeyL)));
        QCOMPARE(shortcut.shortcut(), ctrlAlt(KeyE));
        QCOMPARE(shortcut.nativeKey(), CGlobalShortcut::nativeKeyOf(ctrlAlt(KeyE)));
        QVERIFY(trace.contains(" at [2.2] p->shortcut()= Ctrl+Alt+E"));
        QVERIFY(settled(shortcut, QStringLiteral("ctrl+alt+e")));
        QVERIFY(HotkeyTools::press(QStringLiteral("ctrl+alt+l")));
        QVERIFY(holderFired.wait(10000));

        trace.clear();
        QVERIFY(shortcut.setShortcut(CKeyComb(0x1C, KeyE))); // Num Lock does not count
        QVERIFY(!trace.contains("changeShortcut"));

        QVERIFY(shortcut.setShortcut(CKeyComb()));
        QVERIFY(trace.contains(" at [3] return"));
        QVERIFY(!shortcut.isGrabbed());
        QVERIFY(keyIsFree(KeyE, {CtrlAlt, CtrlAlt | NumLock}));
        QVERIFY(shortcut.setShortcut(ctrlAlt(KeyE)));
        QVERIFY(settled(shortcut, QStringLiteral("ctrl+alt+e")));
    }

    // Another program holds the combination: the grab is refused and
    // reported, the shortcut stays registered and silent, and no half grab
    // is left; unblocking tries again once the key is free.
    void refusedGrab_data()
    {
        QTest::addColumn<QList<quint32>>("held");
        QTest::newRow("plain") << QList<quint32>{CtrlAlt};
        QTest::newRow("plain and Num Lock") << QList<quint32>{CtrlAlt, CtrlAlt | NumLock};
        QTest::newRow("Num Lock only") << QList<quint32>{CtrlAlt | NumLock};
    }
    void refusedGrab()
    {
        QFETCH(QList<quint32>, held);
        GrabHolder other;
        QVERIFY2(other.hold(KeyL, held), qPrintable(other.errorText()));
        TraceCapture trace;
        CGlobalShortcut shortcut;
        QSignalSpy refused(&shortcut, &CGlobalShortcut::grabRefused);
        QVERIFY(shortcut.setShortcut(ctrlAlt(KeyL)));
        QCOMPARE(refused.size(), 1);
        QVERIFY(trace.contains("CGlobalShortcutManager::changeShortcut  at [4] error on XGrabKey"));
        QVERIFY(!shortcut.isGrabbed());
        QCOMPARE(shortcut.nativeKey(), CNativeKey());
        QVERIFY(manager()->isRegistered(ctrlAlt(KeyL)));

        // Registering from the start reports the same.
        CGlobalShortcut second(ctrlAlt(KeyL));
        QVERIFY(trace.contains("CGlobalShortcutManager::grab : at [2] error on XGrabKey"));
        QVERIFY(!second.isGrabbed());
        QVERIFY(second.isRefused());

        // What the other program does not hold stays free.
        for (quint32 mask : {CtrlAlt, CtrlAlt | NumLock}) {
            if (!held.contains(mask))
                QVERIFY2(keyIsFree(KeyL, {mask}), "half a grab was left");
        }

        other.release();
        QSignalSpy fired(&second, &CGlobalShortcut::activate);
        manager()->blockHotkeysProcessing();
        manager()->unBlockHotkeysProcessing();
        QVERIFY(second.isGrabbed());
        QVERIFY(!second.isRefused());
        QVERIFY(HotkeyTools::press(QStringLiteral("ctrl+alt+l")));
        QVERIFY(fired.wait(10000));
    }

    // Inactive: the grabs stay, presses reach this program and fire nothing.
    void inactiveSwallows()
    {
        FocusedPeer peer;
        QVERIFY(peer.isFocused());
        CGlobalShortcut shortcut(ctrlAlt(KeyL));
        QSignalSpy fired(&shortcut, &CGlobalShortcut::activate);
        TraceCapture trace;
        manager()->setActive(false, __LINE__);
        QVERIFY(!manager()->isActive());
        QVERIFY(trace.contains("active= false  line=="));
        QVERIFY(HotkeyTools::press(QStringLiteral("ctrl+alt+l")));
        QTRY_VERIFY(trace.contains("m_hash_by_native.contains(tmp)= true"));
        QCOMPARE(fired.size(), 0);
        QVERIFY(!peer.receives(KeyL));
        manager()->setActive(true, __LINE__);
        QVERIFY(HotkeyTools::press(QStringLiteral("ctrl+alt+l")));
        QVERIFY(fired.wait(10000));
    }

    // Blocking releases every grab (the key reaches the focused program)
    // and keeps the shortcuts; twice releases nothing more. A change while
    // blocked grabs at once; unblocking grabs everything again. A destroyed
    // shortcut releases its grab and leaves the registry.
    void blockAndDestroy()
    {
        CGlobalShortcut shortcut(ctrlAlt(KeyL));
        auto gone = std::make_unique<CGlobalShortcut>(ctrlAlt(KeyT));
        manager()->blockHotkeysProcessing();
        manager()->blockHotkeysProcessing();
        QVERIFY(keyIsFree(KeyL, {CtrlAlt, CtrlAlt | NumLock}));
        QVERIFY(keyIsFree(KeyT, {CtrlAlt, CtrlAlt | NumLock}));
        {
            FocusedPeer peer;
            QVERIFY(peer.isFocused());
            QVERIFY(HotkeyTools::press(QStringLiteral("ctrl+alt+l")));
            QVERIFY(peer.receives(KeyL));
        }
        QVERIFY(manager()->isRegistered(ctrlAlt(KeyL)));
        QVERIFY(shortcut.setShortcut(ctrlAlt(KeyE)));
        QVERIFY(!keyIsFree(KeyE, {CtrlAlt}));

        manager()->unBlockHotkeysProcessing();
        QVERIFY(shortcut.isGrabbed());
        QVERIFY(settled(shortcut, QStringLiteral("ctrl+alt+e")));

        gone.reset();
        QVERIFY(!manager()->isRegistered(ctrlAlt(KeyT)));
        QVERIFY(keyIsFree(KeyT, {CtrlAlt, CtrlAlt | NumLock}));
        manager()->blockHotkeysProcessing();
        manager()->unBlockHotkeysProcessing();
        QVERIFY(keyIsFree(KeyT, {CtrlAlt, CtrlAlt | NumLock}));
    }

    // Keys typed into the program's own windows (a password, say) leave no
    // trace; a hotkey pressed there fires and is traced.
    void typedKeysAreNotTraced()
    {
        CGlobalShortcut shortcut(ctrlAlt(KeyL));
        QSignalSpy fired(&shortcut, &CGlobalShortcut::activate);
        QLineEdit edit;
        edit.show();
        edit.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        TraceCapture trace;
        QVERIFY(TestSupport::runTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("s3cret")}));
        QTRY_COMPARE(edit.text(), QString("s3cret"));
        QVERIFY(HotkeyTools::press(QStringLiteral("ctrl+alt+l")));
        QVERIFY(fired.wait(10000));
        QCOMPARE(trace.matching(QStringLiteral("nativeEventFilter : at [1]")).size(), 1);
        QVERIFY(trace.contains(QStringLiteral("nativeMods= c  nativeKey= 46")));
    }

    // Keycodes the X server cannot send are refused without a request.
    void keycodeOutOfRange()
    {
        TraceCapture trace;
        CGlobalShortcut shortcut(CKeyComb(CtrlAlt, 999));
        QVERIFY(!shortcut.isGrabbed());
        QVERIFY(trace.contains("failed with X error 2"));
        // 999 would have been cut to 231 on the wire.
        QVERIFY(keyIsFree(999 & 0xFF, {CtrlAlt, CtrlAlt | NumLock}));
    }
};

ZIRKO_OWN_DISPLAY_TEST_MAIN(GlobalShortcutTest)
#include "tst_globalshortcut.moc"
