// Runs end-to-end cases on DOSBox-X (the npm package "emulators", built to
// WebAssembly), several in one process if asked:
//   node run.js CASE...
// A case folder holds dosboxx.json ({"cpu": "386", "floppy": "a.img" or "",
// "commands": [...]}), c/, which becomes drive C, and the floppy image, A:.
// The commands are typed after "C:"; then the files in C:\E2E are written
// back to c/E2E, and status.txt says "ok", or "crash: ..." or "timeout: ..."
// (the process then stops: an emulator that failed is not trusted with
// another case). Exit code 0 when every case ran.
"use strict";
const fs = require("fs");
const path = require("path");
require("emulators");

const emulators = globalThis.emulators;
emulators.pathPrefix = path.join(path.dirname(require.resolve("emulators")), "/");

const EndMarker = "KWSHIFT-E2E-CASE-ENDED";
const HarnessFolder = "E2E";
const CaseSeconds = 20; // the runner in C++ stops Node at 30

// Every file under folder, as the emulator's init entries. Each gets its own
// array: a Buffer may share a larger pool that the emulator would copy whole.
function Entries(folder, prefix = "") {
    const entries = [];
    for (const item of fs.readdirSync(folder, {withFileTypes: true})) {
        const host = path.join(folder, item.name);
        const dos = prefix + item.name;
        if (item.isDirectory()) {
            const inside = Entries(host, dos + "/");
            // An empty folder is made through a file that is deleted once the emulator runs.
            const keep = {path: dos + "/.KEEP", contents: new Uint8Array(0), empty: true};
            entries.push(...(inside.length > 0 ? inside : [keep]));
        } else {
            entries.push({path: dos, contents: new Uint8Array(fs.readFileSync(host))});
        }
    }
    return entries;
}

function Conf(settings) {
    const floppy = settings.floppy ? ["imgmount a " + settings.floppy + " -t floppy"] : [];
    // fastbioslogo saves a second per start (with startbanner=false as well
    // this build fails in the console's write); turbo most of another.
    return ["[dosbox]", "fastbioslogo=true", "[cpu]", "cputype=" + settings.cpu, "cycles=max",
            "turbo=true",
            "[autoexec]", "mount c c", ...floppy, "c:", ...settings.commands, "echo " + EndMarker,
            ""].join("\n");
}

let current = null; // the case running, for a failure outside its promise chain

function Finish(folder, status) {
    fs.writeFileSync(path.join(folder, "status.txt"), status + "\n");
}

function Fatal(kind, error) {
    if (current !== null) {
        Finish(current, kind + ": " + (error && error.stack ? error.stack : String(error)));
    }
    process.exit(3);
}
process.on("uncaughtException", (error) => Fatal("crash", error));
process.on("unhandledRejection", (error) => Fatal("crash", error));

async function RunCase(folder) {
    current = folder;
    const settings = JSON.parse(fs.readFileSync(path.join(folder, "dosboxx.json"), "utf8"));
    const entries = Entries(path.join(folder, "c"), "c/");
    if (settings.floppy) {
        const image = fs.readFileSync(path.join(folder, settings.floppy));
        entries.push({path: settings.floppy, contents: new Uint8Array(image)});
    }
    const empties = entries.filter((entry) => entry.empty).map((entry) => entry.path);
    const init = entries.map(({path: p, contents}) => ({path: p, contents}));
    init.push({dosboxConf: Conf(settings), jsdosConf: {version: "8"}});
    const ci = await emulators.dosboxXNode(init);
    const console = [];
    const ended = new Promise((resolve, reject) => {
        const timer = setTimeout(() => {
            const shown = console.join("\n");
            reject(new Error("no end after " + CaseSeconds + " s; the console showed:\n" + shown));
        }, CaseSeconds * 1000);
        ci.events().onStdout((line) => {
            console.push(line);
            if (line.startsWith(EndMarker)) {
                clearTimeout(timer);
                resolve();
            }
        });
        ci.events().onMessage((type, ...args) => {
            if (type === "error") {
                clearTimeout(timer);
                reject(new Error("the emulator reported: " + args.join(" ")));
            }
        });
    });
    for (const empty of empties) {
        await ci.fsDeleteFile(empty);
    }
    try {
        await ended;
    } catch (error) {
        Fatal(String(error.message).startsWith("no end") ? "timeout" : "crash", error);
    }
    const tree = await ci.fsTree();
    const driveC = (tree.nodes || []).find((node) => node.name === "c");
    const harness = ((driveC && driveC.nodes) || []).find((node) => node.name === HarnessFolder);
    for (const file of (harness && harness.nodes) || []) {
        if (file.nodes === null) {
            const bytes = await ci.fsReadFile("c/" + HarnessFolder + "/" + file.name);
            fs.writeFileSync(path.join(folder, "c", HarnessFolder, file.name), bytes);
        }
    }
    await ci.exit();
    Finish(folder, "ok");
    current = null;
}

(async () => {
    for (const folder of process.argv.slice(2)) {
        await RunCase(folder);
    }
    process.exit(0);
})();
