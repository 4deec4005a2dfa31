// The page's side of Chaos Game, the entry that wires its parts. The
// module's Program holds every rule, text and place: the page makes Form2
// from the form the Program hands it (form.js), tells the Program what the
// user does (input.js), and does what it asks through `page`: the canvas
// (canvas.js), the dialogs (dialogs.js), downloads, the clipboard and
// printing (printing.js), the other cores (workers.js), and the event loop's calls
// (page.js, the object of the functions the Program calls).
import { makeCanvas } from "./canvas.js";
import { makeDialogs } from "./dialogs.js";
import { buildForm, fitToWindow, fitWidestText, keepOneLine, listenControls } from "./form.js";
import { listenFocus, listenKeys, listenMouse, listenTouch } from "./input.js";
import { makePage } from "./page.js";
import { makePictures } from "./printing.js";
import { makeWorkers } from "./workers.js";

// (The module's texts are not there when the module is not: this one line is the page's own.)
new Promise((resolve) => resolve(createChaosGame())).then(startPage).catch((error) => {
    document.getElementById("loading").textContent = "Chaos Game cannot start in this browser: " + error;
});

function startPage(M) {
    const layout = M.Program.form();
    const ui = buildForm(layout, document.getElementById("form"));
    const canvas = makeCanvas(layout, ui);
    const state = { busy: false, fromSurface: false };  // a long draw holds the form; the coming context menu is the surface's
    let program = null;
    const tell = {
        dialogClosed: () => program.dialogClosed(),
        progressCancelled: () => program.progressCancelled(),
        pictureFailed: (command) => program.pictureFailed(command),
    };
    const dialogs = makeDialogs(layout, tell);
    const pictures = makePictures(layout, canvas, tell);
    const workers = makeWorkers((ticket, answer) => program.answered(ticket, answer));
    program = new M.Program(makePage(ui, canvas, dialogs, pictures, workers, state, () => program));
    listenAll(M, layout, ui, canvas, program, state);
    setTimeout(workers.start);
}

// The Program hears the screen's device pixel ratio before it first
// shows the picture, and again whenever it changes (another screen, the
// browser's zoom): a media query of the ratio it has stops matching, and
// one of the new ratio takes its place. It hears the user, and shows
// the picture again whenever the page may have lost it.
function listenAll(M, layout, ui, canvas, program, state) {
    let fitForm = () => {};
    function densityChanged() {
        const ratio = devicePixelRatio;
        matchMedia(`(resolution: ${ratio}dppx)`).addEventListener("change", densityChanged, { once: true });
        program.densityChanged(ratio);
        canvas.screenChanged(M.dpiOf(ratio));
        fitForm();
    }
    listenControls(layout, ui, program);
    keepOneLine(ui);
    listenFocus(ui, program);
    listenKeys(layout, ui, program, state);
    listenMouse(layout, ui, canvas, program, state);
    listenTouch(layout, ui, canvas, program, state);
    document.addEventListener("visibilitychange", () => {
        if (!document.hidden)
            program.exposed();
    });
    window.addEventListener("pageshow", () => program.exposed());
    canvas.picture.addEventListener("contextrestored", () => program.exposed());
    fitForm = fitToWindow(layout, ui.form, document.getElementById("fit"));
    fitWidestText(layout, ui);
    document.getElementById("loading").remove();
    densityChanged();
    program.exposed();
    ui.firstFocus.focus({ preventScroll: true });
}
