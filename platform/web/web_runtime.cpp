/*
 * Carries out each Host service of WebRuntime as a call of a page function that PageFunctions
 * looks up once, and registers with embind what the page's JavaScript sends back. Pictures cross
 * as Uint8ClampedArray views over the module's memory, not copies, and colours are split into red,
 * green and blue. Worker requests are numbered: send keeps each callback in `asked` under its
 * ticket, and answered takes it out and calls it once with the copied reply.
 */
#include "platform/web/web_runtime.h"

#include "platform/raster_surface.h"

#include <emscripten.h>

#include <cctype>
#include <utility>
#include <vector>

namespace chaos {

using emscripten::val;

PageFunctions::PageFunctions(const val& page) {
    // Fetches one property of the page object and checks that typeof calls it a function, else
    // throws a JavaScript Error naming it, so a lacking page fails at construction.
    const auto take = [&page](const char* name) {
        val function = page[name];
        if (function.typeOf().as<std::string>() != "function")
            val::global("Error").new_(std::string("the page's object has no function ") + name + ", which the module calls").throw_();
        return function;
    };
// Expands to one assignment per listed name, such as showPicture = take("showPicture");, in list
// order, so the error names the first missing function in that order.
#define CHAOS_PAGE_FUNCTION(name) name = take(#name);
    CHAOS_PAGE_FUNCTIONS(CHAOS_PAGE_FUNCTION)
#undef CHAOS_PAGE_FUNCTION
}

void WebRuntime::showPicture(const Picture& picture) {
    page.showPicture(pixels(picture), picture.width, picture.height, picture.dpi);
}

void WebRuntime::save(int command, const std::string& suggestedName, const Picture& picture) {
    page.savePicture(command, suggestedName, pixels(picture), picture.width, picture.height, picture.dpi);
}

void WebRuntime::copy(int command, const Picture& picture) {
    page.copyPicture(command, pixels(picture), picture.width, picture.height, picture.dpi);
}

void WebRuntime::print(int command, const std::string&, const Picture& picture) {
    page.printPicture(command, pixels(picture), picture.width, picture.height, picture.dpi);
}

void WebRuntime::showMarks(const Mark* marks, std::size_t count) {
    std::vector<PageMark> rows;
    for (std::size_t i = 0; i < count; ++i) {
        const Mark& m = marks[i];
        // The colour is 0x00BBGGRR, so the low byte is red, the next green, the next blue:
        // 0x0000FF gives red 255, green 0, blue 0.
        rows.push_back({m.x, m.y, m.width, m.height, static_cast<int>(m.color & 0xFF), static_cast<int>((m.color >> 8) & 0xFF),
                        static_cast<int>((m.color >> 16) & 0xFF)});
    }
    page.showMarks(val::array(rows));
}

void WebRuntime::show(const std::string& text, MessageKind kind) {
    page.showMessage(text, std::string(kind == MessageKind::Error ? "error" : "information"));
}

void WebRuntime::send(std::vector<std::uint8_t> request, std::function<void(const std::uint8_t*, std::size_t)> answered) {
    // The callback is stored before the request leaves so answered can find it; the typed view
    // covers `request`'s own bytes, which die when send returns.
    const int ticket = tickets++;
    asked.emplace(ticket, std::move(answered));
    page.sendToWorker(ticket, val(emscripten::typed_memory_view(request.size(), request.data())));
}

void WebRuntime::answered(int ticket, const val& array) {
    const auto found = asked.find(ticket);
    if (found == asked.end())
        return;
    // The callback is moved out and its entry erased before it runs, so an unknown or repeated
    // ticket finds nothing and each callback runs at most once.
    const auto answer = std::move(found->second);
    asked.erase(found);
    const std::vector<std::uint8_t> bytes = bytesOf(array);
    // An empty reply, a failed request, reaches the callback as a null pointer and size 0.
    answer(bytes.empty() ? nullptr : bytes.data(), bytes.size());
}

std::vector<std::uint8_t> WebRuntime::bytesOf(const val& array) {
    // The view is made after the vector's allocation, which could grow the module's memory;
    // TypedArray.set then copies the whole array in one call.
    std::vector<std::uint8_t> bytes(array["length"].as<std::size_t>());
    val(emscripten::typed_memory_view(bytes.size(), bytes.data())).call<void>("set", array);
    return bytes;
}

double WebRuntime::nowMs() const {
    return emscripten_get_now();
}

val WebRuntime::pixels(const Picture& picture) {
    // Counted in size_t so the product is not formed in int: 1920 x 1080 gives 8,294,400 bytes.
    const std::size_t bytes = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4;
    const val view(emscripten::typed_memory_view(bytes, reinterpret_cast<const std::uint8_t*>(picture.pixels)));
    // A new Uint8ClampedArray over the same buffer, offset and length shares the bytes rather than
    // copying them.
    return val::global("Uint8ClampedArray").new_(view["buffer"], view["byteOffset"], view["length"]);
}

std::string cssColor(Color color) {
    // Shifts 0, 8 and 16 write red, green and blue, each high nibble first: 0x0000FF gives
    // "#ff0000", 0x123456 gives "#563412".
    static constexpr char kHex[] = "0123456789abcdef";
    std::string written = "#";
    for (const int shift : {0, 8, 16})
        written += {kHex[(color >> (shift + 4)) & 0xF], kHex[(color >> shift) & 0xF]};
    return written;
}

InputCodes WebRuntime::inputCodes() {
    return {kLeftButton, kRightButton, kMiddleButton, kShift, kCtrl, kAlt, kMeta};
}

std::string WebRuntime::keyNamed(const std::string& key, const std::string& code) {
    // The keypad's Enter keeps its code, NumpadEnter, so it is named apart from the main Enter.
    if (key == "Enter" && code == "NumpadEnter")
        return code;
    // A letter by its key, or where the layout gives another character, by its place.
    const std::string letter = key.size() == 1 ? key : code.size() == 4 && code.rfind("Key", 0) == 0 ? code.substr(3) : "";
    if (letter.size() == 1 && std::isalpha(static_cast<unsigned char>(letter[0])))
        return std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(letter[0]))));
    // A single non-letter such as "1", and a named key such as "Escape", come back as the key.
    return key;
}

namespace {

// The window's events, as the page's JavaScript sends them.
bool keyDown(WindowEvents& events, const KeyEvent& key) {
    return events.keyDown(key.control, {WebRuntime::keyNamed(key.key, key.code), static_cast<std::int16_t>(key.shift), key.repeat},
                          key.textSelected);
}

void surfaceDown(WindowEvents& events, const SurfacePress& press) {
    events.surfaceDown(static_cast<std::int16_t>(press.button), static_cast<std::int16_t>(press.shift), press.x, press.y);
}

// The browser says neither where nor why.
void pictureFailed(WindowEvents& events, int command) {
    events.pictureFailed(command, "", "");
}

std::string kindOf(const ShownControl& control) {
    // The kind's numeric value indexes this table, so its order has to follow the kind enum's.
    static constexpr const char* kKinds[] = {"surface", "button", "countBox", "list", "label"};
    return kKinds[static_cast<int>(control.kind)];
}

} // namespace

} // namespace chaos

EMSCRIPTEN_BINDINGS(chaos_platform) {
    using namespace emscripten;
    using namespace chaos;
    // Fields given as a getter and an empty setter are computed for the page, kind as a word and
    // items as a JavaScript array; a value the page sends back for them is dropped.
    value_object<ShownControl>("ShownControl")
        .field("name", &ShownControl::name)
        .field("kind", &kindOf, +[](ShownControl&, std::string) {})
        .field("left", &ShownControl::left)
        .field("top", &ShownControl::top)
        .field("width", &ShownControl::width)
        .field("height", &ShownControl::height)
        .field("text", &ShownControl::text)
        .field("accessibleName", &ShownControl::accessibleName)
        .field("names", &ShownControl::names)
        .field("items", +[](const ShownControl& c) { return val::array(c.items); }, +[](ShownControl&, val) {})
        .field("widest", &ShownControl::widest);
    value_object<PageMark>("PageMark")
        .field("x", &PageMark::x)
        .field("y", &PageMark::y)
        .field("width", &PageMark::width)
        .field("height", &PageMark::height)
        .field("red", &PageMark::red)
        .field("green", &PageMark::green)
        .field("blue", &PageMark::blue);
    value_object<SurfacePress>("SurfacePress")
        .field("button", &SurfacePress::button)
        .field("shift", &SurfacePress::shift)
        .field("x", &SurfacePress::x)
        .field("y", &SurfacePress::y);
    value_object<KeyEvent>("KeyEvent")
        .field("control", &KeyEvent::control)
        .field("key", &KeyEvent::key)
        .field("code", &KeyEvent::code)
        .field("shift", &KeyEvent::shift)
        .field("repeat", &KeyEvent::repeat)
        .field("textSelected", &KeyEvent::textSelected);
    value_object<InputCodes>("InputCodes")
        .field("left", &InputCodes::left)
        .field("right", &InputCodes::right)
        .field("middle", &InputCodes::middle)
        .field("shift", &InputCodes::shift)
        .field("ctrl", &InputCodes::ctrl)
        .field("alt", &InputCodes::alt)
        .field("meta", &InputCodes::meta);
    // surfaceDown, keyDown and pictureFailed are the free adapters above, which embind binds as
    // methods because each takes WindowEvents& first.
    class_<WindowEvents>("WindowEvents")
        .function("pointerDown", &WindowEvents::pointerDown)
        .function("surfaceDown", &surfaceDown)
        .function("clicked", &WindowEvents::clicked)
        .function("chosen", &WindowEvents::chosen)
        .function("focusChanged", &WindowEvents::focusChanged)
        .function("keyDown", &keyDown)
        .function("dialogClosed", &WindowEvents::dialogClosed)
        .function("progressCancelled", &WindowEvents::progressCancelled)
        .function("pictureFailed", &pictureFailed)
        .function("exposed", &WindowEvents::exposed)
        .function("densityChanged", &WindowEvents::densityChanged)
        .function("tick", &WindowEvents::tick);
    // The density the window takes for a device pixel ratio (kept to 1..4).
    function("dpiOf", &dpiOf);
}
