// The browser edition: Form2 on the page's runtime. The page's JavaScript
// makes one Program with an object that does what the window asks (see
// platform/web/web_runtime.h) and tells it what the user does through its
// WindowEvents. The module offers nothing else: what tests read or set, the
// test build adds (tests/web/test_hooks.cpp).

#include "platform/web/web_runtime.h"
#include "engine/segmented_draw.h"
#include "window/form2.h"
#include "window/texts.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <utility>

namespace chaos {
namespace {

using emscripten::val;

// The form as the page builds it, in one value: the layout, with the drawing
// area's size in pixels; the texts the page shows of its own (its dialogs'
// title and button, and the line after Exit); the numbers of the mouse
// buttons and modifier bits; what touch does; and the printed image's and the
// download's limits.
struct PageForm : ShownForm {
    int areaWidth, areaHeight;
    struct Texts {
        std::string title, ok, ended;
    } texts;
    InputCodes input;
    struct Touch {
        int slop, longPressMs, tap, longPress;
    } touch;
    struct Print {
        int block;
        double pixels;
        int delayMs;
    } print;
    int downloadKeptMs;
};

struct RuntimeOf {
    WebRuntime runtime;
};

class Program : RuntimeOf, public Form2 {
public:
    explicit Program(const val& page) : RuntimeOf{WebRuntime(page)}, Form2(runtime.host()) {}

    // A worker's answer (web/workers.js): its bytes, none where it failed.
    void answered(int ticket, const val& bytes) { runtime.answered(ticket, bytes); }

    static PageForm form() {
        return {description(),
                drawingAreaPixels(kForm2Layout[kBox].width),
                drawingAreaPixels(kForm2Layout[kBox].height),
                {kTitle, kOkText, kEndedText},
                WebRuntime::inputCodes(),
                {kTapSlop, kLongPressMs, kTapButton, kLongPressButton},
                {kPrintBlock, kPrintPixels, kPrintDelayMs},
                kDownloadKeptMs};
    }
};

// A worker's part: the mask of a draw's segment, for its request; null
// for bytes that are not one. The view is over this copy's memory, valid
// until its next call.
val answerRequest(const val& array) {
    static std::vector<std::uint8_t> mask;
    const std::vector<std::uint8_t> request = WebRuntime::bytesOf(array);
    if (!answerSegment(request.data(), request.size(), mask))
        return val::null();
    return val(emscripten::typed_memory_view(mask.size(), mask.data()));
}

} // namespace
} // namespace chaos

EMSCRIPTEN_BINDINGS(chaosgame) {
    using namespace emscripten;
    using chaos::PageForm;
    using chaos::Program;
    value_object<PageForm::Texts>("PageTexts")
        .field("title", &PageForm::Texts::title)
        .field("ok", &PageForm::Texts::ok)
        .field("ended", &PageForm::Texts::ended);
    value_object<PageForm::Touch>("PageTouch")
        .field("slop", &PageForm::Touch::slop)
        .field("longPressMs", &PageForm::Touch::longPressMs)
        .field("tap", &PageForm::Touch::tap)
        .field("longPress", &PageForm::Touch::longPress);
    value_object<PageForm::Print>("PagePrint")
        .field("block", &PageForm::Print::block)
        .field("pixels", &PageForm::Print::pixels)
        .field("delayMs", &PageForm::Print::delayMs);
    value_object<PageForm> form("PageForm");
    chaos::shownFormFields(form)
        .field("areaWidth", &PageForm::areaWidth)
        .field("areaHeight", &PageForm::areaHeight)
        .field("texts", &PageForm::texts)
        .field("input", &PageForm::input)
        .field("touch", &PageForm::touch)
        .field("print", &PageForm::print)
        .field("downloadKeptMs", &PageForm::downloadKeptMs);
    class_<Program, base<chaos::WindowEvents>>("Program")
        .constructor<val>()
        .class_function("form", &Program::form)
        .function("answered", &Program::answered);
    function("answerRequest", &chaos::answerRequest);
}
