#pragma once

#include "platform/form.h"
#include "platform/host.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace chaos {

// The functions of the page object (web/page.js) that the runtime calls,
// each named here alone. They are looked up once, when the runtime is made:
// a page without one of them fails to start, with a message naming it.
#define CHAOS_PAGE_FUNCTIONS(F)                                                                                   \
    F(text) F(chosenRow) F(focus) F(setBusy) F(showPicture) F(showMarks) F(showMessage) F(showProgress)           \
    F(updateProgress) F(hideProgress) F(callSoon) F(callAfter) F(workerCount) F(sendToWorker) F(savePicture)      \
    F(copyPicture) F(printPicture) F(end)

struct PageFunctions {
#define CHAOS_PAGE_FUNCTION(name) emscripten::val name = emscripten::val::undefined();
    CHAOS_PAGE_FUNCTIONS(CHAOS_PAGE_FUNCTION)
#undef CHAOS_PAGE_FUNCTION
    // Takes each function from `page`; throws a JavaScript error naming the first it lacks.
    explicit PageFunctions(const emscripten::val& page);
};

// What crosses between the module and the page besides plain numbers and
// texts, each as an embind value object (registered in web_runtime.cpp): a
// mark painted over the picture, in drawing-area pixels and its colour's
// parts; a press on the surface, as WindowEvents::surfaceDown takes it; a key
// on a control, with its DOM `key` and `code`; and the numbers of the mouse
// buttons and modifier bits.
struct PageMark {
    int x, y, width, height;
    int red, green, blue;
};
struct SurfacePress {
    int button, shift;
    double x, y;
};
struct KeyEvent {
    int control;
    std::string key, code;
    int shift;
    bool repeat, textSelected;
};
struct InputCodes {
    int left, right, middle, shift, ctrl, alt, meta;
};

// The page's runtime: every service of the Host is a call of the page's
// JavaScript (PageFunctions), which keeps only what a page must do in
// JavaScript: the DOM, the canvas, dialogs, input events and scheduling.
// What the user does reaches the window through the module's bound
// WindowEvents (web_runtime.cpp). A picture reaches the page as its pixels
// (red, green, blue and 255 each, a Uint8ClampedArray over the module's
// memory, valid for that call only), its width, its height and its dpi (96
// times the device pixel ratio it is made for). The page's workers are its
// Messengers: a request goes to `sendToWorker` with a ticket, and the page
// hands the worker's answer back to answered().
class WebRuntime final : Screen, Controls, MessageBox, ProgressView, Scheduler, Clock, Pictures, ProgramEnd, Messengers {
public:
    explicit WebRuntime(const emscripten::val& pageObject) : page(pageObject) {}

    Host host() {
        Host host{*this, *this, *this, *this, *this, *this, *this, *this};
        host.messengers = this;
        return host;
    }
    // A worker's answer to the request of `ticket`: its bytes (a Uint8Array),
    // none where it failed.
    void answered(int ticket, const emscripten::val& bytes);
    // A Uint8Array's bytes, copied at once: embind's own way to a std::string
    // copies a byte at a time in JavaScript, a millisecond for one mask.
    static std::vector<std::uint8_t> bytesOf(const emscripten::val& array);

    // Screen
    void showPicture(const Picture& picture) override;
    void showMarks(const Mark* marks, std::size_t count) override;
    // Controls
    std::string text(int control) const override { return page.text(control).as<std::string>(); }
    int chosenRow(int control) const override { return page.chosenRow(control).as<int>(); }
    void focus(int control) override { page.focus(control); }
    void setBusy(bool busy) override { page.setBusy(busy); }
    // The browser's word for the Enter key; the window's for every other.
    std::string keyName(const std::string& key, std::int16_t shift) const override {
        return key == "Enter" && !shift ? "Enter" : "";
    }
    // What the page offers: touch, and a save that downloads the picture (its
    // browser keeps the quit key for itself).
    unsigned offers() const override { return kTouch | kDownload; }
    // MessageBox
    void show(const std::string& text, MessageKind kind) override;
    // ProgressView
    void show(const std::string& title, const std::string& text, const std::string& cancel) override {
        page.showProgress(title, text, cancel);
    }
    void update(const std::string& text, const std::string& bar, std::uint64_t done, std::uint64_t total) override {
        page.updateProgress(text, bar, static_cast<double>(done), static_cast<double>(total));
    }
    void hide() override { page.hideProgress(); }
    // Scheduler, Clock
    void callSoon() override { page.callSoon(); }
    void callAfter(double ms) override { page.callAfter(ms); }
    double nowMs() const override;
    // Pictures (the browser's print dialog offers a name of its own)
    void save(int command, const std::string& suggestedName, const Picture& picture) override;
    void copy(int command, const Picture& picture) override;
    void print(int command, const std::string& suggestedName, const Picture& picture) override;
    // ProgramEnd
    void end() override { page.end(); }
    // Messengers
    int count() const override { return page.workerCount().as<int>(); }
    void send(std::vector<std::uint8_t> request,
              std::function<void(const std::uint8_t*, std::size_t)> answered) override;

    // A picture's pixels as the page takes them (valid until the module's
    // memory grows).
    static emscripten::val pixels(const Picture& picture);
    // The name (platform/input.h) of the key of a DOM KeyboardEvent's `key` and `code`.
    static std::string keyNamed(const std::string& key, const std::string& code);
    static InputCodes inputCodes();

private:
    PageFunctions page;
    std::map<int, std::function<void(const std::uint8_t*, std::size_t)>> asked;  // by ticket
    int tickets = 0;
};

// A colour as CSS writes it: "#rrggbb".
std::string cssColor(Color color);

// Registers the fields of a ShownForm on the value object of `Form` (a
// ShownForm, or a form that adds fields of its own): as the page reads them,
// with the colours as CSS writes them and the density of a logical pixel.
template <class Form>
emscripten::value_object<Form>& shownFormFields(emscripten::value_object<Form>& form) {
    using emscripten::val;
    return form.field("caption", &ShownForm::caption)
        .field("width", &ShownForm::width)
        .field("height", &ShownForm::height)
        .field("fontPixels", &ShownForm::fontPixels)
        .field("frameColor", +[](const Form& f) { return cssColor(f.frameColor); }, +[](Form&, std::string) {})
        .field("buttonFrameColor", +[](const Form& f) { return cssColor(f.buttonFrameColor); }, +[](Form&, std::string) {})
        .field("focusColor", +[](const Form& f) { return cssColor(f.focusColor); }, +[](Form&, std::string) {})
        .field("surfaceFrame", &ShownForm::surfaceFrame)
        .field("describedBy", &ShownForm::describedBy)
        .field("controls", +[](const Form& f) { return val::array(f.controls); }, +[](Form&, val) {})
        .field("creation", +[](const Form& f) { return val::array(f.creation); }, +[](Form&, val) {})
        .field("tabbing", +[](const Form& f) { return val::array(f.tabbing); }, +[](Form&, val) {})
        .field("progressWidest", &ShownForm::progressWidest)
        .field("logicalDpi", +[](const Form&) { return kLogicalDpi; }, +[](Form&, int) {});
}

} // namespace chaos
