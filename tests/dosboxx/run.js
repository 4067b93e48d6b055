// Runs end-to-end rows on DOSBox-X (the npm package "emulators", built to
// WebAssembly), many rows in one boot of the emulator:
//   node run.js BOOT
// BOOT/boot.json holds {"cpu": "386", "floppy": "/path/a.img" or "",
// "boot": [...], "rowSeconds": 10, "bootSeconds": 20, "rows": [{"folder":
// "/path", "commands": [...], "check": true}, ...]}. Each row's folder holds
// c/, which becomes drive C while the row runs. The boot's commands are typed
// once, after the first row's "C:"; then each row's. A row with "check" is
// followed by a program run, which shows that DOS still runs programs. Once
// a row has ended, the files in its C:\E2E are written back to c/E2E, and its
// status.txt says "ok"; a row that does not end in rowSeconds (bootSeconds
// more for the first), or that the emulator fails in, gets "timeout: ..." or
// "crash: ...", and the process stops there: an emulator that failed is not
// trusted with another row. Exit code 0 when every row ran.
"use strict";
const fs = require("fs");
const path = require("path");
require("emulators");

const emulators = globalThis.emulators;
emulators.pathPrefix = path.join(path.dirname(require.resolve("emulators")), "/");

const RanMarker = "KWSHIFT-E2E-ROW-RAN";
const EndMarker = "KWSHIFT-E2E-ROW-ENDED";
const HarnessFolder = "E2E";

// Every file under folder, as the emulator's init entries. Each gets its own
// array: a Buffer may share a larger pool that the emulator would copy whole.
function Entries(folder, prefix) {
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

// Row i's drive C is the emulator's folder r<i>.
function Conf(settings) {
    const lines = [];
    settings.rows.forEach((row, i) => {
        if (i > 0) {
            lines.push("z:", "mount -u c");
        }
        lines.push("mount c r" + i);
        if (i === 0 && settings.floppy) {
            lines.push("imgmount a a.img -t floppy");
        }
        lines.push("c:");
        if (i === 0) {
            lines.push(...settings.boot);
        }
        lines.push(...row.commands, "echo " + RanMarker + " " + i);
        if (row.check) {
            lines.push(HarnessFolder + "\\PROBE.COM >NUL");
        }
        lines.push("echo " + EndMarker + " " + i);
    });
    // fastbioslogo saves a second per start (with startbanner=false as well
    // this build fails in the console's write); turbo most of another. Fixed
    // cycles, many: "max" keeps measuring and waiting, and took twice as long
    // over the traced rows.
    return ["[dosbox]", "fastbioslogo=true", "[cpu]", "cputype=" + settings.cpu,
            "cycles=fixed 300000",
            "turbo=true", "[autoexec]", ...lines, ""].join("\n");
}

let settings = null;
let finished = 0; // rows whose status is written
let ran = -1;     // the last row whose own commands ended

function Finish(row, status) {
    fs.writeFileSync(path.join(settings.rows[row].folder, "status.txt"), status + "\n");
    finished = row + 1;
}

// The row running fails; the process ends.
function Fatal(kind, error) {
    if (settings !== null && finished < settings.rows.length) {
        const where = ran >= finished ? " in the program run after the row: DOS is left unusable"
                                      : "";
        Finish(finished, kind + where + ": " + (error && error.stack ? error.stack : String(error)));
    }
    process.exit(3);
}
process.on("uncaughtException", (error) => Fatal("crash", error));
process.on("unhandledRejection", (error) => Fatal("crash", error));

async function WriteBack(ci, row) {
    const tree = await ci.fsTree();
    const driveC = (tree.nodes || []).find((node) => node.name === "r" + row);
    const harness = ((driveC && driveC.nodes) || []).find((node) => node.name === HarnessFolder);
    for (const file of (harness && harness.nodes) || []) {
        if (file.nodes === null) {
            const bytes = await ci.fsReadFile("r" + row + "/" + HarnessFolder + "/" + file.name);
            fs.writeFileSync(path.join(settings.rows[row].folder, "c", HarnessFolder, file.name),
                             bytes);
        }
    }
}

async function RunBoot(boot) {
    settings = JSON.parse(fs.readFileSync(path.join(boot, "boot.json"), "utf8"));
    const entries = [];
    settings.rows.forEach((row, i) => entries.push(...Entries(path.join(row.folder, "c"), "r" + i + "/")));
    if (settings.floppy) {
        entries.push({path: "a.img", contents: new Uint8Array(fs.readFileSync(settings.floppy))});
    }
    const empties = entries.filter((entry) => entry.empty).map((entry) => entry.path);
    const init = entries.map(({path: p, contents}) => ({path: p, contents}));
    init.push({dosboxConf: Conf(settings), jsdosConf: {version: "8"}});
    const ci = await emulators.dosboxXNode(init);
    const console = [];
    let ended = [];   // rows ended, not yet written back
    let wake = null;  // resolves when a row ends or the emulator fails
    let failure = null;
    let timer = null;
    const arm = (seconds) => {
        clearTimeout(timer);
        timer = setTimeout(() => {
            failure = ["timeout", new Error("no end after " + seconds + " s; the console showed:\n" +
                                            console.slice(-40).join("\n"))];
            if (wake) wake();
        }, seconds * 1000);
    };
    arm(settings.rowSeconds + settings.bootSeconds);
    ci.events().onStdout((line) => {
        console.push(line);
        if (line.startsWith(RanMarker + " ")) {
            ran = Number(line.slice(RanMarker.length + 1));
        } else if (line.startsWith(EndMarker + " ")) {
            ended.push(Number(line.slice(EndMarker.length + 1)));
            arm(settings.rowSeconds);
            if (wake) wake();
        }
    });
    ci.events().onMessage((type, ...args) => {
        if (type === "error") {
            failure = ["crash", new Error("the emulator reported: " + args.join(" "))];
            if (wake) wake();
        }
    });
    for (const empty of empties) {
        await ci.fsDeleteFile(empty);
    }
    while (finished < settings.rows.length) {
        if (ended.length === 0 && failure === null) {
            await new Promise((resolve) => { wake = resolve; });
            wake = null;
        }
        while (ended.length > 0) {
            const row = ended.shift();
            await WriteBack(ci, row);
            Finish(row, "ok");
        }
        if (failure !== null && finished < settings.rows.length) {
            Fatal(...failure);
        }
    }
    clearTimeout(timer);
    await ci.exit();
}

(async () => {
    await RunBoot(process.argv[2]);
    process.exit(0);
})();
