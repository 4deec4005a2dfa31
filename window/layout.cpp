/*
 * Turns a form's twips table into the pixel form a runtime shows. Each control is converted by the
 * helper below, then the rows are split by tab index into the order the controls are made: rows
 * with no tab index first, then the rest in tab order.
 */
#include "window/layout.h"

#include "window/texts.h"

#include <algorithm>

namespace chaos {

namespace {

ShownControl shown(const ControlSpec& c) {
    ShownControl control{c.name, c.kind, twipsToPixel(c.left), twipsToPixel(c.top), twipsToPixel(c.width),
                         twipsToPixel(c.height), c.text, c.accessibleName, c.names, {}, c.widest};
    // The items come from a pointer and a count; a control with no items (null, zero) gets an
    // empty list.
    control.items.assign(c.items, c.items + c.itemCount);
    return control;
}

} // namespace

ShownForm shownForm(const FormSpec& form) {
    ShownForm shown{form.caption, twipsToPixel(form.width), twipsToPixel(form.height), kFontPixels, kFrameColor,
                    kButtonFrameColor, kFocusColor, form.surfaceFrame, form.describedBy, {}, {}, {}, progressLine(kMaxDots, kMaxDots)};
    for (std::size_t row = 0; row < form.count; ++row) {
        shown.controls.push_back(chaos::shown(form.controls[row]));
        if (form.controls[row].tabIndex >= 0)
            shown.tabbing.push_back(static_cast<int>(row));
        else
            shown.creation.push_back(static_cast<int>(row));
    }
    std::stable_sort(shown.tabbing.begin(), shown.tabbing.end(),
                     [&](int a, int b) { return form.controls[a].tabIndex < form.controls[b].tabIndex; });
    // For kForm2 this gives rows 4, 6, 7 (the labels), then 0, 1, 2, 3, 5 by tab index.
    // stable_sort keeps table order for equal indexes.
    shown.creation.insert(shown.creation.end(), shown.tabbing.begin(), shown.tabbing.end());
    return shown;
}

} // namespace chaos
