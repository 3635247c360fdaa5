'use strict';
// Runs the converter away from the page, so the page never freezes. Each song input is one run
// of the song code with the form's choices, as `tapscribe NAME OUT --jobs 1 OPTIONS` runs it on
// the command line (web/PageEntry.cpp): the input is written into the program's in-memory file system, and the
// run tells of itself in data, through the handlers set as the instance's songEvents: its
// progress, the lines that the command line would print, and each file of OUT's song folders,
// which goes into the zip.
importScripts('tapscribe.js', 'zip.js');

const Input = '/in';

// Compiled once; each run gets a fresh instance: WebAssembly memory never shrinks, so an
// instance that had converted a large map would hold its hundreds of megabytes for the rest of
// the visit, and a fresh one starts as the command line does, from nothing. One instance is
// made ahead, from the moment the page opens and again after each run, so that a run need not
// wait for it.
let compiled = null;
function program() {
  // Compiled while it downloads where the server names its type; read whole otherwise.
  compiled ??= WebAssembly.compileStreaming(fetch('tapscribe.wasm')).catch(() =>
    fetch('tapscribe.wasm').then((response) => response.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes)));
  return compiled;
}

async function instance() {
  const wasm = await program();
  return createTapscribe({
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(wasm, imports).then((made) => receive(made));
      return {};
    },
  });
}

let ready = null;
function prepare() {
  ready = instance();
  // A failure is reported by the run that takes this instance.
  ready.catch(() => {});
}

function takeInstance() {
  const taken = ready ?? instance();
  ready = null;
  return taken;
}

// A file at path below folder, with the folders between.
function writeFile(FS, folder, path, data) {
  const parts = path.split('/');
  for (const part of parts.slice(0, -1)) {
    folder += '/' + part;
    if (!FS.analyzePath(folder).exists)
      FS.mkdir(folder);
  }
  // The file system takes the bytes as they are, with no copy: a large map is not held twice.
  FS.writeFile(folder + '/' + parts[parts.length - 1], data, { canOwn: true });
}

// The order of a walk through the written folders, each folder's names sorted, in which the
// zip has always listed a song's files.
function walkOrder(a, b) {
  const left = a.split('/');
  const right = b.split('/');
  for (let at = 0; at < Math.min(left.length, right.length); at++)
    if (left[at] !== right[at])
      return left[at] < right[at] ? -1 : 1;
  return left.length - right.length;
}

// The song folders' files as the run writes them. Each part that the program hands over is a
// view of its memory, copied into a Blob at once: the browser may keep a Blob on disk, so many
// songs need not all stay in the worker's memory until the zip is made.
class WrittenFiles {
  constructor() {
    this.open = new Map();
    this.files = new Map();
  }

  bytes(file, view) {
    if (!this.open.has(file))
      this.open.set(file, []);
    this.open.get(file).push(new Blob([view]));
  }

  // A file written twice is the second one, as on a disk.
  written(file, path, crc) {
    this.files.set(path, { data: new Blob(this.open.get(file) ?? []), crc });
    this.open.delete(file);
  }

  dropped(file) {
    this.open.delete(file);
  }

  // A song that fails removes the files it made.
  removed(path) {
    this.files.delete(path);
  }

  addTo(zip) {
    for (const path of [...this.files.keys()].sort(walkOrder)) {
      const { data, crc } = this.files.get(path);
      zip.add(path, data, crc);
    }
  }
}

// The progress bar is redrawn as the command line redraws its progress line: at most ten times
// a second, and always once the run's songs are done.
const ProgressPause = 100;

// What the form leaves out, as the program reads it (PageEntry.cpp has the same bits).
const LeaveOut = { 'no-bga': 1, 'no-key-sounds': 2, 'no-event-sounds': 4, 'no-preview': 8 };

async function runSong(item, index, choices, totals, zip) {
  postMessage({ type: 'start', index });
  let current = { songsDone: 0, songs: 1, mapsDone: 0, maps: 0, failures: 0 };
  let shown = -Infinity;
  let warnings = 0;
  let summary = '';
  const written = new WrittenFiles();
  const report = () =>
    postMessage({
      type: 'progress',
      progress: {
        songsDone: totals.songsDone + current.songsDone,
        songs: totals.songs + current.songs,
        mapsDone: totals.mapsDone + current.mapsDone,
        maps: totals.maps + current.maps,
        failures: totals.failures + current.failures,
      },
    });
  const songEvents = {
    progress(counts) {
      const now = performance.now();
      if (counts.songsDone < counts.songs && now - shown < ProgressPause)
        return;
      shown = now;
      current = counts;
      report();
    },
    line(kind, text) {
      if (kind === 'warning')
        warnings++;
      postMessage({ type: 'line', index, kind, text });
    },
    summary(text) {
      summary = text;
    },
    fileBytes: (file, view) => written.bytes(file, view),
    fileWritten: (file, path, crc) => written.written(file, path, crc),
    fileDropped: (file) => written.dropped(file),
    fileRemoved: (path) => written.removed(path),
  };

  // The files are read while the instance is made.
  const [module, contents] = await Promise.all([
    takeInstance(),
    Promise.all(item.files.map((entry) => entry.file.arrayBuffer())),
  ]);
  module.songEvents = songEvents;
  const { FS } = module;
  FS.mkdir(Input);
  item.files.forEach((entry, at) => writeFile(FS, Input, entry.path, new Uint8Array(contents[at])));
  FS.chdir(Input);
  const leaveOut = choices.leaveOut.reduce((bits, id) => bits | LeaveOut[id], 0);
  const started = performance.now();
  const status = module.ccall('tapscribe_convert_songs', 'number', ['string', 'string', 'string', 'string', 'number'],
    [item.name, choices.format, choices.keyMap, choices.channels, leaveOut]);
  const seconds = (performance.now() - started) / 1000;

  written.addTo(zip);
  prepare();
  totals.songsDone += current.songsDone;
  totals.songs += Math.max(current.songs, current.songsDone);
  totals.mapsDone += current.mapsDone;
  totals.maps += current.maps;
  totals.failures += current.failures;
  postMessage({ type: 'song', index, status, warnings, summary, seconds });
}

prepare();

onmessage = async ({ data }) => {
  if (data.type !== 'convert')
    return;
  const started = performance.now();
  try {
    const totals = { songsDone: 0, songs: 0, mapsDone: 0, maps: 0, failures: 0 };
    const zip = new ZipBuilder();
    for (let index = 0; index < data.items.length; index++) {
      // Inputs not yet run count as one song each until their run tells.
      const waiting = data.items.length - index - 1;
      totals.songs += waiting;
      await runSong(data.items[index], index, data.choices, totals, zip);
      totals.songs -= waiting;
    }
    postMessage({
      type: 'progress',
      progress: { ...totals },
    });
    postMessage({ type: 'done', zip: zip.finish(), seconds: (performance.now() - started) / 1000 });
  } catch (error) {
    const text = error && error.message ? error.message : String(error);
    postMessage({ type: 'fail', text: error && error.code ? `${text} (${error.code})` : text });
  }
};
