// The page's modal dialogs: a message with OK (the Program shows one at a
// time), the progress of a long draw with Cancel, its size that of the
// form's widest line (in a narrower window, scaled down to fit as the form
// is), and the line shown once Exit has ended the program.
// `tell` has the Program's dialogClosed and progressCancelled.
export function makeDialogs(layout, tell) {
    const $ = (id) => document.getElementById(id);
    const texts = layout.texts, messageDialog = $("message"), progressDialog = $("progress");
    $("messageTitle").textContent = texts.title;
    $("messageOk").textContent = texts.ok;
    $("messageOk").addEventListener("click", () => messageDialog.close());
    $("progressCancel").addEventListener("click", () => tell.progressCancelled());
    progressDialog.addEventListener("cancel", (event) => {
        event.preventDefault();
        tell.progressCancelled();
    });
    // (Wider than the window, the dialog starts at its left edge: scaled from there.)
    function fitProgress() {
        progressDialog.style.transform = "";
        const room = document.documentElement.getBoundingClientRect().width;
        const scale = Math.min(1, room / progressDialog.getBoundingClientRect().width);
        progressDialog.style.transform = scale < 1 ? `scale(${scale})` : "";
    }
    window.addEventListener("resize", () => progressDialog.open && fitProgress());

    return {
        showMessage(text, kind) {
            $("messageText").textContent = text;
            messageDialog.dataset.kind = kind;
            messageDialog.addEventListener("close", () => tell.dialogClosed(), { once: true });
            messageDialog.showModal();
            $("messageOk").focus();
        },
        showProgress(title, text, cancel) {
            $("progressTitle").textContent = title;
            $("progressCancel").textContent = cancel;
            // One size, that of the widest line, so that the dialog stays put, centred.
            $("progressText").textContent = layout.progressWidest;
            progressDialog.style.width = "max-content";
            progressDialog.showModal();
            progressDialog.style.width = progressDialog.getBoundingClientRect().width + "px";
            fitProgress();
            $("progressText").textContent = text;
            $("progressCancel").focus();
        },
        updateProgress(text, percent, done, total) {
            $("progressText").textContent = text;
            $("progressPercent").textContent = percent;
            const bar = $("progressBar");
            bar.max = total;
            bar.value = done;
        },
        hideProgress: () => progressDialog.close(),
        // After Exit one line says how to start again.
        showEnded() {
            const line = $("ended");
            line.textContent = texts.ended;
            line.hidden = false;
            line.scrollIntoView({ block: "nearest" });
        },
    };
}
