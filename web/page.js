// What the Program asks of the page: the object of the functions the
// module calls (platform/web/web_runtime.h names them all, and checks that
// this object has each when the Program starts), each passing the call on to
// the part of the page that does it.
export function makePage(ui, canvas, dialogs, pictures, workers, state, program) {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => program().tick();
    const showPicture = (pixels, width, height, dpi) => {
        canvas.show(pixels, width, height, dpi);
        pictures.stale();
    };
    return {
        text: (row) => ui.controls[row].value,
        chosenRow: (row) => ui.controls[row].selectedIndex,
        focus: (row) => ui.controls[row].focus({ preventScroll: true }),
        setBusy(on) {
            state.busy = on;
            ui.form.inert = on;  // as the desktop disables its controls
        },
        showPicture,
        showMarks: (marks) => canvas.showMarks(marks),
        showMessage: dialogs.showMessage,
        showProgress: dialogs.showProgress,
        updateProgress: dialogs.updateProgress,
        hideProgress: dialogs.hideProgress,
        callSoon: () => channel.port2.postMessage(null),
        callAfter: (ms) => setTimeout(() => program().tick(), ms),
        workerCount: workers.count,
        sendToWorker: workers.send,
        savePicture(command, fileName, pixels, width, height, dpi) {
            showPicture(pixels, width, height, dpi);
            pictures.save(command, fileName);
        },
        copyPicture(command, pixels, width, height, dpi) {
            showPicture(pixels, width, height, dpi);
            pictures.copy(command);
        },
        printPicture(command, pixels, width, height, dpi) {
            showPicture(pixels, width, height, dpi);
            pictures.print();
        },
        // After Exit the picture stays and nothing answers any more.
        end() {
            ui.form.inert = true;
            canvas.showMarks([]);
            dialogs.showEnded();
        },
    };
}
