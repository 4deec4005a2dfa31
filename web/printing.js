// The picture commands: a download, the clipboard, and printing. The print
// style shows one image alone (for the browser's own Print menu too), each
// pixel a block of up to print.block x print.block, so that the picture
// stays sharp however the printing path scales it. It follows the picture a
// moment after it last changed (a long draw's refreshes make no image each),
// so that it is ready, decoded, when the browser prints. It is made on
// another thread where the engine can: a PNG of millions of pixels holds the
// page's own thread for a third of a second in some engines, and a press, a
// key or a long draw's progress would wait for it. `tell` has the Program's
// dialogClosed and pictureFailed.
export function makePictures(layout, canvas, tell) {
    const { print } = layout;
    const printed = document.getElementById("printPicture");
    const encoder = makeEncoder();
    let printTimer = 0;  // the print image is to follow the picture
    let changes = 0, shown = -1;  // the picture's changes so far; the one the print image shows
    let making = null;  // { change, done }: the print image on its way, made elsewhere
    function blocksOf() {
        const { width, height } = canvas.size();
        const block = Math.max(1, Math.min(print.block, Math.floor(Math.sqrt(print.pixels / (width * height)))));
        return { width: width * block, height: height * block };
    }
    function show(src, change) {
        if (printed.src.startsWith("blob:"))
            URL.revokeObjectURL(printed.src);
        printed.src = src;
        shown = change;
    }
    // On this thread: for the browser's own Print menu, which prints at once.
    function makeHere() {
        clearTimeout(printTimer);
        printTimer = 0;
        const size = blocksOf();
        const blocks = Object.assign(document.createElement("canvas"), size);
        const scaled = blocks.getContext("2d");
        scaled.imageSmoothingEnabled = false;
        scaled.drawImage(canvas.picture, 0, 0, size.width, size.height);
        show(blocks.toDataURL("image/png"), changes);
    }
    // Elsewhere where the engine can, else here; done once the image shows the picture as it was.
    function make() {
        clearTimeout(printTimer);
        printTimer = 0;
        if (shown === changes)
            return Promise.resolve();
        if (making && making.change === changes)
            return making.done;
        if (!encoder) {
            makeHere();
            return Promise.resolve();
        }
        const change = changes;
        const done = createImageBitmap(canvas.picture)
            .then((bitmap) => encoder.encode(bitmap, blocksOf()))
            .then((png) => {
                if (shown < change)
                    show(URL.createObjectURL(png), change);
            }, () => {
                if (shown < change && change === changes)
                    makeHere();
            })
            .finally(() => {
                if (making && making.change === change)
                    making = null;
            });
        making = { change, done };
        return done;
    }
    window.addEventListener("beforeprint", () => {
        if (shown !== changes)
            makeHere();
    });

    return {
        stale() {
            ++changes;
            clearTimeout(printTimer);
            printTimer = setTimeout(make, print.delayMs);
        },
        // The download is the save dialog: over once the browser has the file, or could not make it.
        save(command, fileName) {
            canvas.picture.toBlob((png) => {
                tell.dialogClosed();
                if (!png)
                    return tell.pictureFailed(command);
                const link = document.createElement("a");
                link.href = URL.createObjectURL(png);
                link.download = fileName;
                link.click();
                setTimeout(() => URL.revokeObjectURL(link.href), layout.downloadKeptMs);
            }, "image/png");
        },
        // The PNG is made while the browser writes, within the key's user activation.
        copy(command) {
            const png = new Promise((resolve, reject) =>
                canvas.picture.toBlob((blob) => (blob ? resolve(blob) : reject(new Error("no picture"))), "image/png"));
            let writing;
            try {
                writing = navigator.clipboard.write([new ClipboardItem({ "image/png": png })]);
            } catch (error) {
                writing = Promise.reject(error);
            }
            writing.catch(() => tell.pictureFailed(command));
        },
        // The engine lays the printed page out at once: the image is decoded
        // and in a frame before the dialog opens.
        print() {
            const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
            // (Firefox's decode() may give up on an image still loading.)
            const loaded = () => printed.complete ? undefined : new Promise((resolve) => {
                printed.addEventListener("load", resolve, { once: true });
                printed.addEventListener("error", resolve, { once: true });
            });
            make().then(loaded).then(() => printed.decode()).catch(() => {}).then(frame).then(frame).then(() => window.print())
                .finally(() => tell.dialogClosed());
        },
    };
}

// A worker that makes the print image's PNG from the picture, each pixel a
// block: encode(bitmap, size) gives the PNG, or fails. None where the engine
// has no OffscreenCanvas; one that fails once fails every later image too.
function makeEncoder() {
    if (typeof Worker !== "function" || typeof OffscreenCanvas !== "function" || typeof createImageBitmap !== "function")
        return null;
    const source = `onmessage = async ({ data: { ticket, bitmap, width, height } }) => {
        try {
            const blocks = new OffscreenCanvas(width, height), scaled = blocks.getContext("2d");
            scaled.imageSmoothingEnabled = false;
            scaled.drawImage(bitmap, 0, 0, width, height);
            postMessage({ ticket, png: await blocks.convertToBlob({ type: "image/png" }) });
        } catch (error) {
            postMessage({ ticket, png: null });
        }
    };`;
    let worker = null, failed = false, tickets = 0;
    const waiting = new Map();  // ticket: { resolve, reject }
    function fail() {
        failed = true;
        for (const { reject } of waiting.values())
            reject(new Error("the print image's worker failed"));
        waiting.clear();
    }
    return {
        encode(bitmap, { width, height }) {
            return new Promise((resolve, reject) => {
                if (failed)
                    return reject(new Error("the print image's worker failed"));
                if (!worker) {
                    const address = URL.createObjectURL(new Blob([source], { type: "text/javascript" }));
                    try {
                        worker = new Worker(address);
                    } catch (error) {
                        failed = true;
                        return reject(error);
                    } finally {
                        URL.revokeObjectURL(address);
                    }
                    worker.onmessage = ({ data: { ticket, png } }) => {
                        const { resolve: done, reject: refused } = waiting.get(ticket);
                        waiting.delete(ticket);
                        if (png)
                            done(png);
                        else
                            refused(new Error("no print image"));
                    };
                    worker.onerror = fail;
                }
                const ticket = ++tickets;
                waiting.set(ticket, { resolve, reject });
                worker.postMessage({ ticket, bitmap, width, height }, [bitmap]);
            });
        },
    };
}
