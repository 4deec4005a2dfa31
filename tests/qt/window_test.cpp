/*
 * Exercises the Qt window built for Form2 from end to end. Before each test slot, init builds a
 * fresh QtRuntime and Form2. The tests drive the real widgets with synthetic mouse and key events,
 * then check the form's state, the surface image and what message boxes showed. Dialogs stands in
 * for the picture dialogs, so save and print answer at once with what the test set, while
 * Answerer, an application-wide event filter, records each message box and accepts it. The
 * program's end goes to a FakeHost log instead of quitting. Some tests run Qt's real file and
 * print dialogs instead, answering them from a 10 ms polling timer.
 */
#include "platform/qt/qt_runtime.h"

#include "fakes.h"
#include "qt/press.h"
#include "platform/qt/picture.h"
#include "platform/qt/qt_keys.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/surface_widget.h"
#include "window/form2.h"
#include "facts.h"

#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <memory>
#include <optional>

#include <sys/resource.h>

using namespace chaos;
using chaos::testing::kAreaPixels;

namespace {

// Opaque white as a QRgb; surface pixels are compared with it exactly, alpha included, so any
// drawn colour counts as not white.
constexpr QRgb kWhite = 0xFFFFFFFF;

// The picture dialogs answer as the test says, at once.
struct Dialogs : PictureDialogs {
    QString saveAs;                        // the file the save dialog chooses; empty: cancel
    QString suggested;                     // what the save dialog was offered
    std::function<bool(QPrinter&)> print;  // sets up the printer; none: cancel
    // Answers synchronously: the callback runs before saveFileName returns, so a key press that
    // saves has finished writing, or has failed, by the time key() returns.
    void saveFileName(QWidget*, const QString& offered, const QString&, const RuntimeTexts&,
                      std::function<void(const QString&)> chosen) override {
        suggested = offered;
        chosen(saveAs);
    }
    // An unset print function counts as a cancel; otherwise the function's own return value says
    // whether printing goes ahead.
    void setUpPrinter(QWidget*, QPrinter& printer, std::function<void(bool)> done) override {
        done(print && print(printer));
    }
};

// Keeps what every message box shows, as the user reads it (markup would be
// read as its text), and answers it with OK from the event loop.
class Answerer : public QObject, public testing::FakeMessages {
public:
    // Installed on the whole application, so it sees the Show event of message boxes that are
    // created deep inside the runtime.
    Answerer() { qApp->installEventFilter(this); }
    ~Answerer() override { qApp->removeEventFilter(this); }
    // The text is read the way the box would render it, so a test comparing with plain text sees
    // whether typed markup was turned into formatting.
    static QString read(const QMessageBox& box) {
        const bool markup = box.textFormat() == Qt::RichText ||
                            (box.textFormat() == Qt::AutoText && Qt::mightBeRichText(box.text()));
        return markup ? QTextDocumentFragment::fromHtml(box.text()).toPlainText() : box.text();
    }
    // Returning false lets the Show go on, so the box really appears. The accept is queued so that
    // it runs only after the box has entered its own event loop. A box with a Warning icon is
    // logged as an Error; every other icon is logged as Information.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (auto* box = qobject_cast<QMessageBox*>(watched); box && event->type() == QEvent::Show) {
            shown.push_back({read(*box).toStdString(),
                             box->icon() == QMessageBox::Warning ? MessageKind::Error : MessageKind::Information});
            QMetaObject::invokeMethod(box, &QDialog::accept, Qt::QueuedConnection);
        }
        return false;
    }
};

// Runs `act` with every file this process writes limited to `bytes`: a write
// past it fails with EFBIG ("File too large") as on a full disk.
template <typename Act>
void withFileSizeLimit(rlim_t bytes, Act act) {
    // The soft limit is lowered while the hard limit is kept. SIGXFSZ is ignored, because its
    // default action would end the test process instead of letting write() fail. Both settings are
    // restored afterwards.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, old.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
    act();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
}

// Lists hidden entries too, so a leftover temporary file from a failed save shows up in the
// comparison.
QStringList filesIn(const QString& dir) {
    return QDir(dir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
}

// A file that cannot be opened, for example one that does not exist, reads as empty, which then
// equals the empty "old" content of rows without an existing file.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Counts exact ARGB matches over every pixel, so anti-aliased edges of other shades are not
// counted.
int countPixels(const QImage& image, QRgb color) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == color;
    return n;
}

} // namespace

// Qt Test runs init before every test function and every data row, and cleanup after, so each slot
// starts with a new window and new form.
class Form2Test : public QObject {
    Q_OBJECT

    std::unique_ptr<Dialogs> services;
    // Recreated in init, which clears the log of shown messages that tests index from 0.
    std::unique_ptr<Answerer> messages;
    testing::FakeHost ends;  // the program's end, which would leave every later event loop at once
    // Built on *services, so it must be destroyed, as cleanup does, before init replaces services.
    std::unique_ptr<QtRuntime> runtime;
    std::unique_ptr<Form2> form;
    QWidget* window = nullptr;
    SurfaceWidget* box = nullptr;
    QPushButton* Command1 = nullptr;
    QComboBox* sel = nullptr;
    QPushButton* Command2 = nullptr;
    QLabel* Label1 = nullptr;
    QListWidget* col = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;

    // A press on the surface at a drawing-area pixel.
    void press(Qt::MouseButton button, QPoint pixel, Qt::KeyboardModifiers keys = {}) {
        // Widget coordinates are offset by the surface's frame width, so the pixel given is in the
        // drawing area's own coordinates, as surfaceImage() reports them.
        pressInWindow(box, pixel + QPoint(box->frame(), box->frame()), button, keys);
    }
    QImage surfaceImage() const { return box->image(); }
    // Three left presses set a triangle's anchors; the right press then draws the dots. The draw
    // clears the anchors, so calling this again starts a new triangle.
    void drawTriangle() {
        for (QPoint p : {QPoint(50, 400), QPoint(500, 400), QPoint(275, 30)})
            press(Qt::LeftButton, p);
        press(Qt::RightButton, {10, 10});
    }
    void key(QWidget* to, Qt::Key k, Qt::KeyboardModifiers keys = {}, int times = 1) {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(to, k, keys);
    }
    // The real print dialog, answered by the test's own poll: whether a printer was chosen.
    static bool printerChosen(QPrinter& printer) {
        // The caller's QPrinter must outlive the dialog. An unanswered dialog is reported as
        // chosen, so the callers' QVERIFY(!printerChosen(...)) fails when nothing answered it.
        std::optional<bool> chosen;
        QtPictureDialogs().setUpPrinter(nullptr, printer, [&](bool c) { chosen = c; });
        if (!QTest::qWaitFor([&] { return chosen.has_value(); }))
            return true;  // not answered
        // The dialog is deleted later; flushing the deferred deletes here ends it while the
        // caller's printer still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the dialog gone, before the printer
        return *chosen;
    }
    void chooseColor(const QString& item) {
        // The click lands on the item's centre in the viewport, so the list's own selection
        // handling runs, as with a real mouse. A failed QVERIFY here returns only from this
        // helper.
        const auto found = col->findItems(item, Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        const QRect rect = col->visualItemRect(found.first());
        QTest::mouseClick(col->viewport(), Qt::LeftButton, {}, rect.center());
    }

private slots:
    // Every widget pointer is looked up by its control id; qobject_cast yields null if the runtime
    // built a widget of another type, and later tests then fail on that.
    void init() {
        services = std::make_unique<Dialogs>();
        messages = std::make_unique<Answerer>();
        runtime = std::make_unique<QtRuntime>(*services);
        const Host qt = runtime->host();
        // The runtime's host is copied member by member, except that the program's end is replaced
        // by the FakeHost, so Exit and Ctrl+Q log "end" instead of leaving the event loop.
        form = std::make_unique<Form2>(
            Host{qt.screen, qt.controls, qt.messages, qt.progress, qt.scheduler, qt.clock, qt.pictures, ends});
        // The FakeHost is a member that outlives each test, so its log is emptied here before the
        // window is built.
        ends.log.clear();
        runtime->build(Form2::description(), kRuntimeTexts, *form);
        window = runtime->window();
        box = runtime->surface();
        Command1 = qobject_cast<QPushButton*>(runtime->control(kCommand1));
        sel = qobject_cast<QComboBox*>(runtime->control(kSel));
        Command2 = qobject_cast<QPushButton*>(runtime->control(kCommand2));
        Label1 = qobject_cast<QLabel*>(runtime->control(kLabel1));
        col = qobject_cast<QListWidget*>(runtime->control(kCol));
        Label2 = qobject_cast<QLabel*>(runtime->control(kLabel2));
        Label3 = qobject_cast<QLabel*>(runtime->control(kLabel3));
        window->show();
        // Tests that press, grab or compare pixels need the window on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    void cleanup() {
        // Reset in this order: the runtime's widgets first, then the form they report to, then the
        // Answerer's filter.
        runtime.reset();
        form.reset();
        messages.reset();
    }

    // Of one size, so the window system offers no maximise (Qt's own
    // default for a window does).
    void windowIsFixedAtItsSize() {
        QCOMPARE(window->windowTitle(), QString("Form2"));
        QCOMPARE(window->size(), QSize(704, 562));
        // A minimum size equal to the maximum size means the window cannot be resized.
        QCOMPARE(window->minimumSize(), window->maximumSize());
        const Qt::WindowFlags flags = window->windowFlags();
        QCOMPARE(flags & (Qt::WindowMaximizeButtonHint | Qt::WindowFullscreenButtonHint), Qt::WindowFlags());
        QCOMPARE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    }

    // The frames Qt's style draws are the form's colours, which the page takes
    // from the same place: the buttons' and the count box's, the list's.
    void framesAreTheFormsColours() {
        const ShownForm& shown = Form2::description();
        const QImage image = window->grab().toImage();
        // Reads one pixel at the control's left x and its vertical middle, taken from the layout
        // description rather than from the widget, with alpha masked off.
        const auto edge = [&](int row) {  // the middle of the control's left edge
            const ShownControl& c = shown.controls[static_cast<std::size_t>(row)];
            return image.pixelColor(c.left, c.top + c.height / 2).rgb() & 0xFFFFFF;
        };
        // Color keeps red in its lowest byte and blue in bits 16 to 23; this repacks it as the RGB
        // that Qt's pixels hold.
        const auto rgb = [](Color c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF) & 0xFFFFFF; };
        for (const int row : {kCommand1, kCommand2, kSel})
            QCOMPARE(edge(row), rgb(shown.buttonFrameColor));
        QCOMPARE(edge(kCol), rgb(shown.frameColor));
    }

    // Texts are compared only for labels, buttons and the combo box; the empty texts of box and
    // col are not checked.
    void controlsStandWhereTheLayoutSays_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::newRow("box") << "box" << QRect(8, 16, 553, 481) << "";
        QTest::newRow("Command1") << "Command1" << QRect(592, 248, 97, 25) << "Clear Screen";
        QTest::newRow("sel") << "sel" << QRect(592, 40, 81, 21) << "10000";
        QTest::newRow("Command2") << "Command2" << QRect(592, 280, 97, 25) << "Exit";
        QTest::newRow("Label1") << "Label1" << QRect(592, 24, 121, 33) << "Complexity: (# of dots)";
        QTest::newRow("col") << "col" << QRect(592, 88, 57, 95) << "";
        QTest::newRow("Label2") << "Label2" << QRect(592, 72, 105, 25) << "Choose color of dots";
        QTest::newRow("Label3") << "Label3" << QRect(24, 520, 345, 65)
                                << "Left-Click to select anchor points ( you can select as many as you want)   "
                                   "Right-Click to draw the midpoints";
    }
    void controlsStandWhereTheLayoutSays() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        auto* widget = window->findChild<QWidget*>(name);
        QVERIFY(widget);
        QCOMPARE(widget->parentWidget(), window);
        QCOMPARE(widget->geometry(), geometry);
        if (auto* label = qobject_cast<QLabel*>(widget))
            QCOMPARE(label->text(), text);
        else if (auto* button = qobject_cast<QPushButton*>(widget))
            QCOMPARE(button->text(), text);
        else if (auto* combo = qobject_cast<QComboBox*>(widget))
            QCOMPARE(combo->currentText(), text);
        // Every control except a label needs an accessible name; the row's name is printed on
        // failure.
        QVERIFY2(!widget->accessibleName().isEmpty() || qobject_cast<QLabel*>(widget), qPrintable(name));
    }

    void startsEmptyBlackAndUnchosen() {
        // The list must hold kColorItems in order, with nothing selected, while the editable count
        // box starts with no items but shows "10000" as its text, as the layout rows check.
        QCOMPARE(col->count(), int(std::size(kColorItems)));
        for (int i = 0; i < col->count(); ++i)
            QCOMPARE(col->item(i)->text(), QString(kColorItems[i]));
        QVERIFY(col->selectedItems().isEmpty());
        QVERIFY(sel->isEditable());
        QCOMPARE(sel->count(), 0);
        // Dot colour 0 is black, the colour used until something is chosen.
        QCOMPARE(form->dotColor, Color{0});
        QCOMPARE(form->anchors.count(), 0);
        QCOMPARE(form->anchors.stored(), 0);
        QCOMPARE(countPixels(surfaceImage(), kWhite), kAreaPixels);
    }

    void labelsNameTheirControls() {
        QCOMPARE(Label1->buddy(), sel);
        QCOMPARE(Label2->buddy(), col);
        QCOMPARE(box->accessibleDescription(), Label3->text());
        // The controls cover the labels that reach down over them.
        QVERIFY(window->childAt(600, 45) == sel || sel->isAncestorOf(window->childAt(600, 45)));
        QVERIFY(window->childAt(600, 90) == col || col->isAncestorOf(window->childAt(600, 90)));
    }

    void tabMovesThroughTheControlsInOrder() {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        box->setFocus();
        // The last Tab returns from col to box, so the order is checked as a full cycle that
        // starts and ends on the surface.
        const QList<QWidget*> order = {Command1, sel, Command2, col, box};
        for (QWidget* next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            QVERIFY2(focus == next || next->isAncestorOf(focus), qPrintable(next->objectName()));
        }
    }

    // Qt names every key the window's table acts on, and back.
    void everyKeyOfTheTableHasAQtKey() {
        for (const auto& row : kKeys)
            if (*row.key) {
                QVERIFY2(qtKeyOf(row.key) != 0, row.key);
                QCOMPARE(keyNameOf(qtKeyOf(row.key)), std::string(row.key));
            }
        // Shift+Tab arrives from Qt as Key_Backtab and must be named as Tab, like the plain key.
        QCOMPARE(keyNameOf(Qt::Key_Backtab), std::string("Tab"));
        QCOMPARE(keyNameOf(Qt::Key_F12), std::string("F12"));
        QCOMPARE(keyNameOf(Qt::Key_Home), std::string("Home"));
    }

    void shortCaptionsReadWhole() {
        for (QWidget* w : {static_cast<QWidget*>(Label2), static_cast<QWidget*>(Command1),
                           static_cast<QWidget*>(Command2)}) {
            const QString text = qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text()
                                                          : qobject_cast<QPushButton*>(w)->text();
            // Two pixels are kept as margin; the failing caption is printed.
            QVERIFY2(w->fontMetrics().horizontalAdvance(text) <= w->width() - 2, qPrintable(text));
        }
        // Label2's text shows above the list that covers its lower part.
        QVERIFY(Label2->fontMetrics().height() <= col->y() - Label2->y());
        // The largest count shows whole, the caret after it: not scrolled.
        QLineEdit* count = sel->lineEdit();
        // The largest int has 10 digits. With the caret at the end, position 0 at the left edge
        // and 10 at the right edge show that the whole text fits and the line edit did not scroll.
        count->setText("2147483647");
        count->end(false);
        count->repaint();
        QCOMPARE(count->cursorPositionAt({0, count->height() / 2}), 0);
        QCOMPARE(count->cursorPositionAt({count->width() - 1, count->height() / 2}), 10);
    }

    void leftPressesMarkAnchorsWithRedCircles_data() {
        QTest::addColumn<Qt::KeyboardModifiers>("keys");
        QTest::addColumn<bool>("placed");
        QTest::newRow("plain") << Qt::KeyboardModifiers() << true;
        // Shift with the left button places no anchor, while Ctrl, and Shift with Ctrl, do.
        QTest::newRow("shift alone") << Qt::KeyboardModifiers(Qt::ShiftModifier) << false;
        QTest::newRow("ctrl") << Qt::KeyboardModifiers(Qt::ControlModifier) << true;
        QTest::newRow("shift+ctrl") << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier) << true;
    }
    void leftPressesMarkAnchorsWithRedCircles() {
        QFETCH(Qt::KeyboardModifiers, keys);
        QFETCH(bool, placed);
        press(Qt::LeftButton, {100, 200}, keys);
        QCOMPARE(form->anchors.count(), placed ? 1 : 0);
        const QImage image = surfaceImage();
        // The anchor is drawn as a red ring of radius 5: (105, 200) and (100, 195) lie on the
        // ring, while the centre (100, 200) stays white.
        QCOMPARE(image.pixel(105, 200), placed ? qRgb(255, 0, 0) : kWhite);
        QCOMPARE(image.pixel(100, 195), placed ? qRgb(255, 0, 0) : kWhite);
        QCOMPARE(image.pixel(100, 200), kWhite);
        if (placed) {
            // Anchors are stored at 15 times the pixel: 100 gives 1500 and 200 gives 3000.
            QCOMPARE(form->anchors.x(1), 1500);
            QCOMPARE(form->anchors.y(1), 3000);
        }
    }

    void middlePressDoesNothing() {
        press(Qt::MiddleButton, {100, 200});
        QCOMPARE(form->anchors.stored(), 0);
        QCOMPARE(countPixels(surfaceImage(), kWhite), kAreaPixels);
    }

    void rightPressDrawsTheCloudInsideTheTriangle() {
        const QPoint a(50, 400), b(500, 400), c(275, 30);
        for (QPoint p : {a, b, c})
            press(Qt::LeftButton, p);
        // Shift does not block the right-button draw, unlike the left-button case, and the draw
        // clears all anchors.
        press(Qt::RightButton, {10, 10}, Qt::ShiftModifier);
        QCOMPARE(form->anchors.count(), 0);
        const QImage image = surfaceImage();
        const int black = countPixels(image, qRgb(0, 0, 0));
        // The default count is 10000 dots, and dots can land on the same pixel, so the black
        // pixels number at most 10000 and, here, more than 3000.
        QVERIFY2(black > 3000 && black <= 10000, qPrintable(QString::number(black)));
        // All but the first few dots lie in the triangle (a pixel's slack).
        auto side = [](QPoint p, QPoint q, QPoint r) {
            // The cross product of (q − p) and (r − p); its sign tells which side of line pq the
            // point r lies on.
            return (q.x() - p.x()) * (r.y() - p.y()) - (q.y() - p.y()) * (r.x() - p.x());
        };
        int outside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == qRgb(0, 0, 0)) {
                    const QPoint p(x, y);
                    // For edge a→b, side equals 450 × (y − 400), so a bound of 600 allows y up to
                    // about 401.3, roughly one pixel beyond the edge. The other edges get the same
                    // slack in cross-product units.
                    const bool in = side(a, b, p) <= 600 && side(b, c, p) <= 600 && side(c, a, p) <= 600;
                    outside += !in;
                }
        QVERIFY2(outside <= 10, qPrintable(QString::number(outside)));
    }

    void chosenColorPaintsTheNextDots_data() {
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<QRgb>("dots");
        // (Every row's colour: the toolkit-free window's tests.)
        QTest::newRow("none") << QStringList() << qRgb(0, 0, 0);
        // The last choice wins: choosing White and then Red gives red dots.
        QTest::newRow("white then red") << QStringList{"White", "Red"} << qRgb(255, 0, 0);
    }
    void chosenColorPaintsTheNextDots() {
        QFETCH(QStringList, choices);
        QFETCH(QRgb, dots);
        for (const auto& item : choices)
            chooseColor(item);
        press(Qt::LeftButton, {100, 100});
        press(Qt::LeftButton, {300, 100});
        press(Qt::LeftButton, {200, 300});
        // 500 dots keep the draw short while still giving more than 200 pixels of the chosen
        // colour.
        sel->setEditText("500");
        press(Qt::RightButton, {0, 0});
        const QImage image = surfaceImage();
        QVERIFY(countPixels(image, dots) > 200);
        QCOMPARE(image.pixel(100, 95), qRgb(255, 0, 0));  // circles stay red (a point no dot reaches)
    }

    void colourCanBeChosenWithTheKeyboard() {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        col->setFocus();
        // Focus rests on the first item without choosing it; Down moves on, End to the last.
        QCOMPARE(form->dotColor, Color{0});
        QTest::keyClick(col, Qt::Key_Down);
        // Down selects the second item, Blue. Color stores blue in its high byte, hence 0xFF0000,
        // while Up gives back the first item's colour, 0x0000FF, with red in the low byte.
        QCOMPARE(col->selectedItems().value(0)->text(), QString("Blue"));
        QCOMPARE(form->dotColor, Color{0xFF0000});
        QTest::keyClick(col, Qt::Key_Up);
        QCOMPARE(form->dotColor, Color{0x0000FF});
        QTest::keyClick(col, Qt::Key_End);
        QCOMPARE(form->dotColor, kColorValues[std::size(kColorValues) - 1]);
    }

    void exitThanksTheUserThenEnds() {
        QTest::mouseClick(Command2, Qt::LeftButton);
        // The end comes only after the thank-you box has been answered from the event loop, so
        // this waits for it with QTRY.
        QTRY_COMPARE(ends.log, std::vector<std::string>{"end"});
        QCOMPARE(messages->shown[0].text, std::string("Thank you for drawing with Chaos Game."));
        QCOMPARE(messages->shown[0].kind, MessageKind::Information);
    }

    // The picture commands

    void savedPictureIsTheSurfacePixelForPixel() {
        drawTriangle();
        QTemporaryDir dir;
        // "triangle." becomes "triangle.png", as the check below reads it.
        services->saveAs = dir.filePath("triangle.");  // no suffix: a PNG file, without a second dot
        key(box, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(services->suggested.endsWith("/chaos-game.png"));
        const QImage saved(dir.filePath("triangle.png"), "PNG");
        // The saved file is compared pixel by pixel with the surface, after conversion to the
        // surface's 32-bit RGB format.
        QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), surfaceImage());
        QVERIFY(messages->shown.empty());
        // The shortcut works from the colour list too, not only from the surface.
        key(col, Qt::Key_S, Qt::ControlModifier);  // from any control; starts where it was saved
        QCOMPARE(services->suggested, dir.filePath("triangle.png"));
    }

    // Failures leave the old file byte for byte, no temporary file, the
    // picture on the surface, and a message with the system's reason.
    void failedSaveOrPrintSaysWhyWritesNothingAndKeepsThePicture_data() {
        QTest::addColumn<Qt::Key>("command");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("existing");
        // A 4096-byte limit makes writing each picture fail partway, as on a full disk.
        QTest::addColumn<int>("limit");  // bytes a file may have; 0: no limit
        QTest::addColumn<QString>("why");
        // The reason text is taken from the C library for the running locale, as the runtime's
        // message should quote it.
        const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
        // A plain file named "file" is created in every row, so "file/picture.png" names a folder
        // that cannot be made. This row checks only that the path is quoted, which is why its
        // expected reason is empty.
        QTest::newRow("folder that is a file") << Qt::Key_S << "file/picture.png" << false << 0 << "";
        QTest::newRow("format that changes pixels") << Qt::Key_S << "picture.jpg" << false << 0
            << "only .png, .bmp, .ppm, .xpm files keep every pixel of the picture, .jpg files do not";
        QTest::newRow("unknown format, old file") << Qt::Key_S << "keep.xyz" << true << 0 << ".xyz files do not";
        for (const char* format : {"png", "bmp", "pdf"}) {
            // The PDF rows go through Ctrl+P and the print function below instead of Ctrl+S.
            const Qt::Key command = QByteArray(format) == "pdf" ? Qt::Key_P : Qt::Key_S;
            QTest::addRow("%s over an old file, disk full", format) << command << QString("keep.") + format << true << 4096 << tooLarge;
            QTest::addRow("%s new, disk full", format) << command << QString("new.") + format << false << 4096 << tooLarge;
        }
    }
    void failedSaveOrPrintSaysWhyWritesNothingAndKeepsThePicture() {
        QFETCH(Qt::Key, command);
        QFETCH(QString, name);
        QFETCH(bool, existing);
        QFETCH(int, limit);
        QFETCH(QString, why);
        drawTriangle();
        const QImage before = surfaceImage();
        QTemporaryDir dir;
        QFile file(dir.filePath("file"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QString path = dir.filePath(name);
        // For rows without an old file, old is empty, matching contentOf on a file that must not
        // exist.
        const QByteArray old = existing ? QByteArray("the old file, to be kept") : QByteArray();
        QFile oldFile(path);
        // Written and flushed before the limit is lowered, so the old file is whole before the
        // save is tried.
        QVERIFY(!existing || (oldFile.open(QIODevice::WriteOnly) && oldFile.write(old) == old.size() && oldFile.flush()));
        services->saveAs = path;
        services->print = [&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            return true;
        };
        // RLIM_INFINITY leaves writes unlimited in rows whose limit is 0.
        withFileSizeLimit(limit ? limit : RLIM_INFINITY, [&] { key(box, command, Qt::ControlModifier); });
        QCOMPARE(messages->shown.size(), std::size_t{1});
        const QString message = QString::fromStdString(messages->shown[0].text);
        // The path must appear in native form, together with the row's reason text.
        QVERIFY2(message.contains(QDir::toNativeSeparators(path)) && message.contains(why), qPrintable(message));
        QStringList expected{"file"};
        if (existing)
            expected << name;
        expected.sort();
        // Only "file" and, where there was one, the old file may remain; any temporary file left
        // by a failed write breaks this comparison.
        QCOMPARE(filesIn(dir.path()), expected);
        QCOMPARE(contentOf(path), old);
        QCOMPARE(surfaceImage(), before);
    }

    // Each offered format gives back every pixel; the others are refused.
    void savesOnlyInFormatsThatKeepEveryPixel_data() {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("kept");
        for (const char* suffix : {"png", "bmp", "ppm", "xpm"})
            QTest::newRow(suffix) << suffix << true;
        for (const char* suffix : {"jpg", "jpeg", "ico", "cur", "pbm", "pgm", "xbm", "gif"})
            QTest::newRow(suffix) << suffix << false;
    }
    void savesOnlyInFormatsThatKeepEveryPixel() {
        QFETCH(QString, suffix);
        QFETCH(bool, kept);
        QCOMPARE(exactPictureSuffixes().contains(suffix), kept);
        // Two triangles in two colours, so a format that reduces colours or compresses with loss
        // cannot reproduce the surface.
        drawTriangle();
        chooseColor("Blue");
        drawTriangle();
        QTemporaryDir dir;
        services->saveAs = dir.filePath("picture." + suffix);
        key(box, Qt::Key_S, Qt::ControlModifier);
        // A refused format shows one message and writes no file; a kept format shows nothing and
        // writes exactly one file.
        QCOMPARE(messages->shown.empty(), kept);
        QCOMPARE(filesIn(dir.path()).size(), kept ? 1 : 0);
        if (kept)
            QCOMPARE(QImage(services->saveAs).convertToFormat(QImage::Format_RGB32), surfaceImage());
    }

    // The real save dialog: what a typed name gives, what it explains, and
    // that it neither stores settings nor reads files to tell their type.
    void saveDialogNamesTheFileAndStoresNothing_data() {
        QTest::addColumn<QString>("typed");  // empty: cancel
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("tooLong");  // the bytes of a name too long, as saved; 0: none
        QTest::newRow("cancel") << "" << "" << 0;
        QTest::newRow("ending in a dot") << "trail." << "trail.png" << 0;
        QTest::newRow("no suffix") << "plain" << "plain.png" << 0;
        // 251 characters plus ".png" is 255 bytes, the most a name may have. At 252 characters the
        // name becomes 256 bytes and is refused, and the dialog explains why.
        QTest::newRow("255 bytes with .png") << QString(251, 'x') << QString(251, 'x') + ".png" << 0;
        QTest::newRow("256 bytes with .png") << QString(252, 'x') << "" << 256;
        QTest::newRow("300 bytes") << QString(300, 'x') + ".bmp" << "" << 304;
    }
    void saveDialogNamesTheFileAndStoresNothing() {
        QFETCH(QString, typed);
        QFETCH(QString, chosen);
        QFETCH(int, tooLong);
        // Static, so every row shares one home folder; HOME and XDG_CONFIG_HOME point into it, so
        // any settings file the dialog wrote would appear in it.
        static const QTemporaryDir home;  // the user's folder from here on
        QTemporaryDir dir;
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", home.filePath(".config").toLocal8Bit());
        QFile unnamed(dir.filePath("unnamed"));  // a PNG file whose name does not say so
        // The name has no suffix, so a dialog that shows it as a PNG image must have read the
        // file's contents.
        QVERIFY(unnamed.open(QIODevice::WriteOnly) && unnamed.write("\x89PNG\r\n\x1a\n") == 8);
        unnamed.close();
        QtPictureDialogs dialogs;
        QString typeSeen, explained;
        QPointer<QFileDialog> answered;
        QTimer poll;
        // The dialog is non-modal from the call's point of view: saveFileName returns before it is
        // answered, so this timer finds the dialog once it is active, reads what it shows, types
        // the name and answers it.
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            poll.stop();
            answered = dialog;
            typeSeen = dialog->iconProvider()->type(QFileInfo(unnamed));
            dialog->findChild<QLineEdit*>("fileNameEdit")->setText(typed);
            // The explanation is read after the name is typed, and only while the label is
            // visible.
            if (auto* label = dialog->findChild<QLabel*>("tooLong"); label && label->isVisible())
                explained = label->text();
            // Rows with an empty expected result reject the dialog; this includes names that are
            // too long, which also cannot be accepted.
            chosen.isEmpty() ? dialog->reject() : static_cast<QDialog*>(dialog)->accept();
        });
        poll.start(10);
        std::optional<QString> result;
        dialogs.saveFileName(nullptr, dir.filePath(kSaveName), "png", kRuntimeTexts, [&](const QString& r) { result = r; });
        QVERIFY(!result);
        // The QPointer becomes null only once the dialog is deleted; settings a dialog writes on
        // close would then already be on disk for the final check.
        QTRY_VERIFY(result && !answered);  // answered, closed and gone (its settings stored, if any)
        QCOMPARE(*result, chosen.isEmpty() ? QString() : dir.filePath(chosen));
        // Qt's default icon provider does read the contents and calls the file a PNG image; the
        // dialog's provider must not.
        QCOMPARE(QFileIconProvider().type(QFileInfo(unnamed)), QString("PNG image"));  // Qt's own reads it
        QVERIFY2(typeSeen != "PNG image", qPrintable(typeSeen));
        QCOMPARE(explained, tooLong ? QString("This name is too long: a name can have at most 255 bytes here, "
                                              "this one has %1.").arg(tooLong) : QString());
        QCOMPARE(filesIn(home.path()), QStringList());
    }

    // The print dialog's "..." button opens Qt's own file dialog: it too
    // tells a file's type by its name alone.
    void printDialogsFileBrowserReadsNoFile() {
        QTemporaryDir dir;
        QFile unnamed(dir.filePath("unnamed"));  // a PNG file whose name does not say so
        QVERIFY(unnamed.open(QIODevice::WriteOnly) && unnamed.write("\x89PNG\r\n\x1a\n") == 8);
        unnamed.close();
        QString typeSeen;
        bool browsed = false;
        QTimer poll;
        // Three states. When the file dialog is up, its type for the file is read and the dialog
        // is rejected. When the print dialog's "..." button is enabled and has not been used, it
        // is clicked once. After a type has been read, the print dialog is rejected, which ends
        // printerChosen with false.
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* files = qobject_cast<QFileDialog*>(modal)) {
                typeSeen = files->iconProvider()->type(QFileInfo(unnamed));
                files->reject();
            } else if (auto* browse = modal ? modal->findChild<QToolButton*>("fileBrowser") : nullptr;
                       browse && browse->isEnabled() && !browsed) {
                browsed = true;
                // The click is queued because the button runs its file dialog inside the click,
                // which would otherwise block this handler.
                QTimer::singleShot(0, browse, &QToolButton::click);  // it waits for its dialog
            } else if (modal && !typeSeen.isEmpty()) {
                poll.stop();
                static_cast<QDialog*>(modal)->reject();
            }
        });
        poll.start(10);
        QPrinter printer;
        // An output file name set beforehand is what enables the "..." button for a file.
        printer.setOutputFileName(dir.filePath("page.pdf"));
        QVERIFY(!printerChosen(printer));
        QVERIFY2(!typeSeen.isEmpty() && typeSeen != "PNG image", qPrintable(typeSeen));
    }

    // The print dialog's output file name is completed from the folder: the
    // completion, too, tells types by names alone (a name under /proc/ typed
    // there would otherwise block the window).
    void printDialogsNameCompletionReadsNoFile() {
        QTemporaryDir dir;
        QFile unnamed(dir.filePath("unnamed"));
        QVERIFY(unnamed.open(QIODevice::WriteOnly) && unnamed.write("\x89PNG\r\n\x1a\n") == 8);
        unnamed.close();
        QStringList types;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                poll.stop();
                // Every file system model in the print dialog is checked, since any of them could
                // be the one behind the completion of the file name.
                for (auto* model : modal->findChildren<QFileSystemModel*>())
                    types << model->iconProvider()->type(QFileInfo(unnamed));
                static_cast<QDialog*>(modal)->reject();
            }
        });
        poll.start(10);
        QPrinter printer;
        QVERIFY(!printerChosen(printer));
        QVERIFY(!types.isEmpty());
        QVERIFY2(!types.contains("PNG image"), qPrintable(types.join(", ")));
    }

    void copyPutsThePictureOnTheClipboardButTheCountBoxCopiesItsText() {
        drawTriangle();
        // Ctrl+C on the surface copies the picture, converted for comparison as with saving.
        key(box, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), surfaceImage());
        QLineEdit* count = sel->lineEdit();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        count->setFocus();
        count->selectAll();
        key(count, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("10000"));
        count->deselect();
        key(count, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), surfaceImage());
    }

    // Copy and save hand over the picture as the runtime is handed it, at
    // its own size and density (the area's twips at that dpi, rounded down).
    void copyAndSaveKeepThePicturesOwnPixels_data() {
        QTest::addColumn<int>("dpi");
        for (int dpi : {96, 144, 192})
            QTest::addRow("%d dpi", dpi) << dpi;
    }
    void copyAndSaveKeepThePicturesOwnPixels() {
        QFETCH(int, dpi);
        // Integer division rounds down; at 96 dpi this gives the logical size of the drawing area
        // itself.
        const auto atDpi = [&](int logical) { return logical * kTwipsPerPixel * dpi / kTwipsPerInch; };
        const int w = atDpi(box->width() - 2 * box->frame()), h = atDpi(box->height() - 2 * box->frame());
        // White, with every 97th pixel set to an opaque pattern colour, so any scaling or
        // resampling would move or blur these pixels and change the image.
        std::vector<std::uint32_t> pixels(std::size_t(w) * h, 0xFFFFFFFF);
        for (std::size_t i = 0; i < pixels.size(); i += 97)
            pixels[i] = 0xFF000000 | std::uint32_t(i * 2654435761u);
        const Picture picture{pixels.data(), w, h, dpi};
        // The expected image is built from the same picture the runtime is handed, at the
        // picture's own size rather than the widget's.
        const QImage expected = SurfaceWidget::imageOf(picture);
        QCOMPARE(expected.size(), QSize(w, h));
        runtime->host().pictures.copy(0, picture);
        QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), expected);
        QTemporaryDir dir;
        services->saveAs = dir.filePath("dense.png");
        runtime->host().pictures.save(0, "chaos-game.png", picture);
        QCOMPARE(QImage(services->saveAs).convertToFormat(QImage::Format_RGB32), expected);
    }

    // The page's image is the picture pixel for pixel, stored losslessly and
    // marked not to be smoothed when scaled.
    void printsThePictureSharpOnOnePageOfAPdfFile() {
        drawTriangle();
        chooseColor("Blue");
        drawTriangle();
        QTemporaryDir dir;
        const QString pdf = dir.filePath("triangle.pdf");
        QString offered;
        services->print = [&](QPrinter& printer) {
            // Read before the output is set, so it is the document name that the runtime gives the
            // printer.
            offered = printer.docName();  // the print dialog offers it, with ".pdf", for a file
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };
        key(box, Qt::Key_P, Qt::ControlModifier);
        QVERIFY(messages->shown.empty());
        QCOMPARE(offered, QString("chaos-game.pdf"));
        const QString content = QString::fromLatin1(contentOf(pdf));
        QVERIFY(content.startsWith("%PDF") && content.trimmed().endsWith("%%EOF"));
        // Exactly one page object is in the file.
        QCOMPARE(content.count(QRegularExpression("/Type\\s*/Page\\b")), 1);
        QProcess list;  // pdfimages from poppler-utils (scripts/install-deps.sh)
        list.start("pdfimages", {"-list", pdf});
        QVERIFY2(list.waitForFinished() && list.exitCode() == 0, "pdfimages failed or is missing");
        // The first two lines of "pdfimages -list" are headings; each further line is one image.
        const QStringList images = QString::fromLocal8Bit(list.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).mid(2);
        QCOMPARE(images.size(), 1);
        const QStringList columns = images[0].simplified().split(' ');  // page num type width height color comp bpc enc interp
        // Columns 3 to 9 are width, height, colour, components, bits per component, encoding and
        // interpolation: the size of the area, 8-bit RGB, stored raw as "image", and not
        // interpolated.
        QCOMPARE(columns.mid(3, 7), (QStringList{QString::number(chaos::testing::kAreaWidth),
                                                 QString::number(chaos::testing::kAreaHeight), "rgb", "3", "8", "image", "no"}));
        // The image taken out of the PDF must equal the surface pixel for pixel.
        QCOMPARE(QProcess::execute("pdfimages", {"-png", pdf, dir.filePath("page")}), 0);
        QCOMPARE(QImage(dir.filePath("page-000.png")).convertToFormat(QImage::Format_RGB32), surfaceImage());
    }

    // Keys act on the surface as the mouse does at the keyboard point.
    void keyboardPlacesAndDrawsAsTheMouseDoes_data() {
        QTest::addColumn<Qt::Key>("place");
        QTest::addColumn<Qt::Key>("draw");
        QTest::addColumn<Qt::KeyboardModifiers>("drawKeys");
        // Both rows place with one key and draw with another; Shift+F10 and the Menu key both
        // stand for the right click.
        QTest::newRow("space, shift+F10") << Qt::Key_Space << Qt::Key_F10 << Qt::KeyboardModifiers(Qt::ShiftModifier);
        QTest::newRow("return, menu") << Qt::Key_Return << Qt::Key_Menu << Qt::KeyboardModifiers();
    }
    void keyboardPlacesAndDrawsAsTheMouseDoes() {
        QFETCH(Qt::Key, place);
        QFETCH(Qt::Key, draw);
        QFETCH(Qt::KeyboardModifiers, drawKeys);
        // The mouse result is recorded, then Clear Screen removes it, so the keyboard must produce
        // the same picture on a cleared surface.
        press(Qt::LeftButton, {100, 200});
        const QImage byMouse = surfaceImage();
        Command1->click();
        // From the centre (275, 239) to (100, 200).
        key(box, Qt::Key_Left, Qt::ShiftModifier, 17);
        key(box, Qt::Key_Left, {}, 5);
        key(box, Qt::Key_Up, Qt::ShiftModifier, 3);
        key(box, Qt::Key_Up, {}, 9);
        key(box, place);
        // The keyboard anchor redraws the same ring at the same point, so the image is unchanged
        // while a second anchor at the same spot is added.
        QCOMPARE(surfaceImage(), byMouse);
        QCOMPARE(form->anchors.count(), 2);
        QCOMPARE(form->anchors.x(2), form->anchors.x(1));
        QCOMPARE(form->anchors.y(2), form->anchors.y(1));
        // 20 Shift+Right steps reach (300, 200), giving a second, distinct anchor before the draw.
        key(box, Qt::Key_Right, Qt::ShiftModifier, 20);
        key(box, place);
        key(box, draw, drawKeys);
        QCOMPARE(form->anchors.count(), 0);
        QVERIFY(countPixels(surfaceImage(), qRgb(0, 0, 0)) > 100);
    }

    // The X server sends the Menu key as a key and as a context-menu request:
    // one draw, not a second one towards the corner.
    void theMenuKeyDrawsOnce() {
        for (QPoint p : {QPoint(50, 400), QPoint(500, 400), QPoint(275, 30)})
            press(Qt::LeftButton, p);
        box->setFocus();
        QTest::keyPress(box, Qt::Key_Menu);
        // Built once at (10, 10) and sent again below; with the key pressed, in either order, it
        // must not start a second draw.
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(10, 10), box->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(box, &request);
        QTest::keyRelease(box, Qt::Key_Menu);
        QCOMPARE(form->anchors.count(), 0);
        // One draw of the default count from three anchors, with (0, 0) still white.
        QVERIFY(countPixels(surfaceImage(), qRgb(0, 0, 0)) > 3000);
        QCOMPARE(surfaceImage().pixel(0, 0), kWhite);
        QCOMPARE(surfaceImage().pixel(0, 0), kWhite);
        for (QPoint p : {QPoint(50, 400), QPoint(500, 400), QPoint(275, 30)})  // the request first, then the key
            press(Qt::LeftButton, p);
        box->setFocus();
        QApplication::sendEvent(box, &request);
        QTest::keyPress(box, Qt::Key_Menu);
        QTest::keyRelease(box, Qt::Key_Menu);
        QCOMPARE(form->anchors.count(), 0);
        QCOMPARE(surfaceImage().pixel(0, 0), kWhite);
        // With the key up, the request alone does draw, turning (0, 0) black, which the earlier
        // checks show had not happened.
        QApplication::sendEvent(box, &request);  // a request of its own (a platform's keyboard menu) draws
        QCOMPARE(surfaceImage().pixel(0, 0), qRgb(0, 0, 0));
    }

    void returnPressesTheFocusedButton() {
        press(Qt::LeftButton, {100, 100});
        // Return on the focused Clear Screen button clears the anchor's ring, leaving the surface
        // all white.
        key(Command1, Qt::Key_Return);
        QCOMPARE(countPixels(surfaceImage(), kWhite), kAreaPixels);
        // Enter on Exit shows the thank-you message, then ends.
        key(Command2, Qt::Key_Enter);
        QCOMPARE(messages->shown.size(), std::size_t{1});
        QTRY_COMPARE(ends.log, std::vector<std::string>{"end"});
    }

    void aMessageQuotesWhatWasTypedAsItWasTyped() {
        // Text that looks like markup is shown as typed, never as markup.
        sel->lineEdit()->setText("<i>x</i>&amp;");
        press(Qt::LeftButton, {100, 100});
        press(Qt::RightButton, {100, 100});
        QCOMPARE(messages->shown.size(), std::size_t{1});
        QCOMPARE(messages->shown[0].text, failureText({Problem::CountNotANumber, "<i>x</i>&amp;"}));
    }

    void helpListsTheKeysAndQuitClosesWithoutAMessage() {
        key(box, Qt::Key_F1);
        QCOMPARE(messages->shown.size(), std::size_t{1});
        QCOMPARE(messages->shown[0].kind, MessageKind::Information);
        for (const char* part : {"Left-click", "Right-click", "Arrow keys", "Shift+F10", "Ctrl+S", "Ctrl+P", "Ctrl+Q"})
            QVERIFY2(messages->shown[0].text.find(part) != std::string::npos, part);
        // The help box is answered from the event loop; until then the form reports itself busy.
        QTRY_VERIFY(!form->busy());  // the help answered
        // The whole help text must equal the one built from the keys the Qt runtime offers.
        QCOMPARE(messages->shown[0].text, helpText(QtRuntime::kOffers));  // Qt names the keys as the window does
        // Ctrl+Q from the count box ends at once, adding no second message.
        key(sel, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(ends.log, std::vector<std::string>{"end"});
        QCOMPARE(messages->shown.size(), std::size_t{1});
    }

    void everyControlHasAnAccessibleName() {
        // The count box's inner line edit must carry the same name as the combo box, since it is
        // what takes the keyboard focus.
        const std::pair<QWidget*, QString> table[] = {
            {box, "Drawing surface"}, {Command1, "Clear Screen"}, {sel, "Number of dots"},
            {sel->lineEdit(), "Number of dots"}, {Command2, "Exit"}, {col, "Dot colour"},
        };
        for (const auto& [widget, name] : table) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
            QVERIFY(accessible);
            QCOMPARE(accessible->text(QAccessible::Name), name);
        }
    }

    // A long draw shows its progress; Esc stops it, keeping the dots and
    // anchors, wherever the keyboard is.
    void escapeCancelsALongDraw_data() {
        QTest::addColumn<bool>("toDialog");
        QTest::newRow("progress dialog") << true;
        QTest::newRow("window") << false;
    }
    void escapeCancelsALongDraw() {
        QFETCH(bool, toDialog);
        press(Qt::LeftButton, {100, 100});
        press(Qt::LeftButton, {400, 100});
        // The largest count makes the draw last long enough for the progress dialog to show.
        sel->setEditText("2147483647");
        press(Qt::RightButton, {0, 0});  // returns after the first half second, the draw going on
        QProgressDialog* dialog = runtime->progressDialog();
        QVERIFY(dialog && dialog->isVisible());
        QVERIFY(form->drawRunning());
        // Closed, it stops the draw; it neither minimises nor maximises.
        QCOMPARE(dialog->windowFlags() & (Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
                 Qt::WindowCloseButtonHint);
        // While drawing, the controls that could change the picture or its inputs are disabled.
        QVERIFY(!Command1->isEnabled() && !box->isEnabled() && !col->isEnabled() && !sel->isEnabled());
        QVERIFY(QTest::qWaitFor([&] { return dialog->labelText().startsWith("Drawing dots: "); }));
        // The bar says the percentage in the window's words, as the page's does.
        const QString line = dialog->labelText();
        const auto* bar = dialog->findChild<QProgressBar*>();
        // The third space-separated word of the label is the count of dots drawn, with commas as
        // thousands separators, which are removed before parsing.
        const std::uint64_t done = line.section(' ', 2, 2).remove(',').toULongLong();
        QCOMPARE(bar->text(), QString::fromStdString(progressPercent(done, kMaxDots)));
        // Its size is fixed, holding the widest line, centred on the window.
        const QString widest = QString::fromStdString(Form2::description().progressWidest);
        const auto* label = dialog->findChild<QLabel*>();
        QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
        // The stored widest line is the one shown when every dot of the largest count has been
        // drawn, and the label must be wide enough for it.
        QCOMPARE(widest, QString::fromStdString(progressLine(kMaxDots, kMaxDots)));
        QVERIFY(label->fontMetrics().horizontalAdvance(widest) <= label->width());
        // Centred on the window to within one pixel, measured as Manhattan distance.
        QVERIFY((dialog->geometry().center() - window->geometry().center()).manhattanLength() <= 1);
        QWidget* keyboard = toDialog ? static_cast<QWidget*>(dialog) : window;
        keyboard->activateWindow();
        QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == keyboard; }));
        QTest::keyClick(keyboard, Qt::Key_Escape);
        // Stopping must happen within 100 ms of the key.
        QVERIFY(QTest::qWaitFor([&] { return !form->drawRunning(); }, 100));
        QVERIFY(Command1->isEnabled() && box->isEnabled());
        // The anchors, the dots already drawn and the absence of any message all show that a
        // cancel keeps the work done so far.
        QCOMPARE(form->anchors.count(), 2);
        QVERIFY(!runtime->progressDialog());
        QVERIFY(messages->shown.empty());
        QVERIFY(countPixels(surfaceImage(), qRgb(0, 0, 0)) > 100);
    }

    void closingDuringALongDrawStopsItThenCloses() {
        press(Qt::LeftButton, {100, 100});
        sel->setEditText("2147483647");
        QElapsedTimer timer;
        timer.start();
        press(Qt::RightButton, {0, 0});
        QVERIFY(runtime->progressDialog());
        // close() must return true even with a draw running, which means the draw was stopped
        // first; 5 seconds bound how long that may take.
        QVERIFY(window->close());
        QVERIFY(timer.elapsed() < 5000);
        QVERIFY(!window->isVisible());
        QVERIFY(!form->drawRunning());
        // The single anchor survives, since stopping the draw leaves the anchors as they were.
        QCOMPARE(form->anchors.count(), 1);
    }
};

// Creates the QApplication that the widgets need and runs every private slot, with init and
// cleanup around each one.
QTEST_MAIN(Form2Test)
#include "window_test.moc"
