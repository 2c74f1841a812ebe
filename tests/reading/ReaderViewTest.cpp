/*
 * Drives the ReaderView QML item in a real window: the styled text it shows, the Ctrl+F find bar
 * and its keys, stepping through matches, centring the text measure, copying, and which links
 * reach the system browser. A fixture builds the window from inline QML and pulls out the inner
 * text item and its QTextDocument through properties. Tests can then press keys on the window and
 * read back the document's blocks and formats. A last plain test checks the key rule for the find
 * bar directly.
 */
#include "ui/reading/SearchBarToggle.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDesktopServices>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QtQml/QQmlExtensionPlugin>

#include <memory>

// Links the statically built QML plugin in so that the inline QML can import Brevora.Reading.
Q_IMPORT_QML_PLUGIN(Brevora_ReadingPlugin)

namespace {

// Receives what QDesktopServices would open in the default browser.
class BrowserStandIn : public QObject
{
    Q_OBJECT
public:
    // Every address routed here, in arrival order.
    QList<QUrl> opened;
public slots:
    // setUrlHandler calls this by its name, so it must stay a slot that takes a QUrl.
    void open(const QUrl &url) { opened << url; }
};

// A window holding a reader view, and an item beside it that records the F keys it receives.
const char *windowQml = R"(
import QtQuick
import Brevora.Reading
Window {
    width: 640; height: 480; visible: true
    property alias reader: reader
    property alias keySink: keySink
    property var keys: []
    Column {
        anchors.fill: parent
        Item {
            id: keySink
            width: 10; height: 10
            focus: true
            Keys.onPressed: event => { if (event.key === Qt.Key_F) keys.push(event.modifiers) }
        }
        ReaderView {
            id: reader
            width: parent.width; height: 400
            content: "Some **key** words\n\nApple pie and apple juice"
            lineSpace: 5
        }
    }
}
)";

class ReaderViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QQmlComponent component(&engine);
        // Standard output is captured during creation so a test can check what the component
        // printed while it was being set up.
        testing::internal::CaptureStdout();
        component.setData(windowQml, QUrl(QStringLiteral("qrc:/ReaderViewTest.qml")));
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        constructionOutput = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(window) << component.errorString().toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        reader = window->property("reader").value<QQuickItem *>();
        // The text item is reached through ReaderView's textItem property, and the document
        // through that item's textDocument.
        textEdit = reader->property("textItem").value<QQuickItem *>();
        document = textEdit->property("textDocument").value<QQuickTextDocument *>()->textDocument();
    }

    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    std::string constructionOutput;
    QQuickItem *reader = nullptr;
    QQuickItem *textEdit = nullptr;
    QTextDocument *document = nullptr;
};

TEST_F(ReaderViewTest, ShowsTheStyledSummaryAndFollowsTheSearchText)
{
    // The component is expected to have printed ReaderView:init while it was being created.
    EXPECT_NE(constructionOutput.find("ReaderView:init\n"), std::string::npos);
    EXPECT_EQ(document->toPlainText(), u"Some key words\n\nApple pie and apple juice"_qs);
    // The lineSpace of 5 set in the QML reaches the blocks as their line height.
    EXPECT_EQ(document->firstBlock().blockFormat().lineHeight(), 5);

    // The document is read straight after the property is set, so the re-render is expected to
    // happen at once.
    reader->setProperty("searchText", u"apple"_qs);
    const QTextBlock appleLine = document->lastBlock();
    EXPECT_EQ(appleLine.text(), u"Apple pie and apple juice"_qs);
    const QTextFragment first = appleLine.begin().fragment();
    EXPECT_EQ(first.text(), u"Apple"_qs);
    EXPECT_EQ(first.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(first.charFormat().background().color(), QColor(Qt::yellow));

    reader->setProperty("content", u"Some **key** words\n\nApple pie and apple juice, more"_qs);
    EXPECT_EQ(document->lastBlock().text(), u"Apple pie and apple juice, more"_qs);
    // When content grows by appending, the first match keeps its mark.
    EXPECT_EQ(document->lastBlock().begin().fragment().charFormat().background().color(), QColor(Qt::yellow));
}

TEST_F(ReaderViewTest, CtrlFOpensTheFindBarWithTheKeyboardInIt)
{
    auto *field = reader->findChild<QQuickItem *>(QStringLiteral("readerSearchField"));
    auto *sink = window->property("keySink").value<QQuickItem *>();
    ASSERT_TRUE(field);
    EXPECT_FALSE(field->isVisible()) << "hidden until asked for";
    // Focus starts on the sink, which shows that Ctrl+F works from outside the reader.
    sink->forceActiveFocus();

    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(field->isVisible());
    EXPECT_TRUE(field->hasActiveFocus());
    EXPECT_TRUE(reader->property("showSearchBar").toBool());
    // keys collects the modifiers of F presses that reach the sink, so an empty list means the
    // reader took Ctrl+F.
    EXPECT_TRUE(window->property("keys").toList().isEmpty()) << "Ctrl+F is swallowed";
    for (const char key : {'k', 'e', 'y'}) {
        QTest::keyClick(window.get(), key);
    }
    EXPECT_EQ(reader->property("searchText").toString(), u"key"_qs);
    // Searching only marks the text and leaves what is shown unchanged.
    EXPECT_EQ(document->firstBlock().text(), u"Some key words"_qs);

    // Ctrl+Shift+F and a plain F pass on to the item that has the keyboard; Ctrl+F again keeps the bar open.
    sink->forceActiveFocus();
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(window.get(), Qt::Key_F);
    // Both key presses reach the sink, which gives two entries.
    EXPECT_EQ(window->property("keys").toList().size(), 2);
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(field->isVisible());
    EXPECT_TRUE(field->hasActiveFocus());
    EXPECT_EQ(field->property("text").toString(), u"key"_qs) << "the search text keeps its value";
}

TEST_F(ReaderViewTest, EnterAndShiftEnterStepThroughTheCountAndEscapeClearsTheMarks)
{
    // There are three matches: Apple and apple in the first line, and apple in the last line.
    reader->setProperty("content", u"Apple pie and apple juice\n\nAn apple a day"_qs);
    auto *field = reader->findChild<QQuickItem *>(QStringLiteral("readerSearchField"));
    auto *count = reader->findChild<QQuickItem *>(QStringLiteral("findCount"));
    ASSERT_TRUE(field && count);
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    for (const char key : {'a', 'p', 'p', 'l', 'e'}) {
        QTest::keyClick(window.get(), key);
    }
    EXPECT_EQ(count->property("text").toString(), u"1 of 3"_qs);
    QTest::keyClick(window.get(), Qt::Key_Return);
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_EQ(count->property("text").toString(), u"3 of 3"_qs);
    EXPECT_EQ(textEdit->property("selectedText").toString(), u"apple"_qs);
    // The current match is selected in the text item, and here that is the last occurrence.
    EXPECT_EQ(textEdit->property("selectionStart").toInt(), document->toPlainText().lastIndexOf(u"apple"));
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_EQ(count->property("text").toString(), u"1 of 3"_qs) << "round to the first";
    QTest::keyClick(window.get(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(count->property("text").toString(), u"3 of 3"_qs) << "and back";
    // Shift with the keypad Enter steps back just as Shift+Return does, from 3 to 2.
    QTest::keyClick(window.get(), Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier);
    EXPECT_EQ(count->property("text").toString(), u"2 of 3"_qs);

    // Typing z makes the search text applez, which matches nothing, and Backspace brings back
    // apple before Escape.
    QTest::keyClick(window.get(), 'z');
    EXPECT_EQ(count->property("text").toString(), u"No matches"_qs);
    QTest::keyClick(window.get(), Qt::Key_Backspace);

    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(field->isVisible());
    EXPECT_EQ(reader->property("searchText").toString(), QString());
    EXPECT_TRUE(textEdit->hasActiveFocus()) << "the keyboard goes back to the text";
    for (QTextBlock line = document->begin(); line.isValid(); line = line.next()) {
        for (auto it = line.begin(); !it.atEnd(); ++it) {
            // After Escape, no fragment keeps the yellow mark.
            EXPECT_NE(it.fragment().charFormat().background().color(), QColor(Qt::yellow));
        }
    }
}

TEST_F(ReaderViewTest, TheTextKeepsItsMeasureCentredInAWideWindow)
{
    window->resize(1800, 480);
    reader->setWidth(1800);
    // The test waits until the text item has moved off the left edge, which shows that the wide
    // layout has been applied.
    ASSERT_TRUE(QTest::qWaitFor([&] { return textEdit->x() > 100; }, 3000));
    const QFontMetricsF metrics(textEdit->property("font").value<QFont>());
    // This is the same rule as ReaderColumn::textWidth, 70 average characters plus 32 of padding,
    // within one point.
    EXPECT_NEAR(textEdit->width(), 70 * metrics.averageCharWidth() + 32, 1);
    const double right = reader->width() - (textEdit->x() + textEdit->width());
    EXPECT_NEAR(textEdit->x(), right, 20) << "centred (the scroll bar takes the rest)";
}

TEST_F(ReaderViewTest, TextCanBeSelectedAndCopied)
{
    // selectAll and copy are invoked through the meta-object system, because textEdit is only
    // known here as a QQuickItem.
    QMetaObject::invokeMethod(textEdit, "selectAll");
    QMetaObject::invokeMethod(textEdit, "copy");
    // The clipboard receives the plain text, without any Markdown markers.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"Some key words\n\nApple pie and apple juice"_qs);
}

TEST_F(ReaderViewTest, OnlyHttpLinksOpenInTheBrowser)
{
    BrowserStandIn browser;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("javascript"), &browser, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &browser, "open");
    auto *backend = reader->findChild<QObject *>(QStringLiteral("readerTextBackend"));
    ASSERT_TRUE(backend);
    for (const QString &address :
         {u"https://example.com/a"_qs, u"javascript:alert(1)"_qs, u"file:///etc/passwd"_qs}) {
        // openLink is called by name on the child object named readerTextBackend.
        QMetaObject::invokeMethod(backend, "openLink", Q_ARG(QString, address));
    }
    // The handlers are removed so that later tests go back to the normal desktop services.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("javascript"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // Only the https address arrived.
    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl(u"https://example.com/a"_qs)});
}

TEST(SearchBarToggleTest, OnlyCtrlFWithoutShiftToggles)
{
    // Ctrl still toggles with Alt added, but any Shift stops it.
    const std::vector<std::pair<Qt::KeyboardModifiers, bool>> cases = {
        {Qt::ControlModifier, true},
        {Qt::ControlModifier | Qt::AltModifier, true},
        {Qt::ControlModifier | Qt::ShiftModifier, false},
        {Qt::NoModifier, false},
        {Qt::ShiftModifier, false},
        {Qt::AltModifier, false},
    };
    for (const auto &[modifiers, toggles] : cases) {
        const QKeyEvent event(QEvent::KeyPress, Qt::Key_F, modifiers);
        EXPECT_EQ(brevora::SearchBarToggle::isToggleKey(event), toggles) << modifiers.toInt();
    }
    // Ctrl with a different letter is not the toggle.
    EXPECT_FALSE(
        brevora::SearchBarToggle::isToggleKey(QKeyEvent(QEvent::KeyPress, Qt::Key_G, Qt::ControlModifier)));
}

} // namespace

#include "ReaderViewTest.moc"
