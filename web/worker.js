'use strict';
// Runs the converter away from the page, so the page never freezes. Each song input is one run
// of the command line's song mode, as `tapscribe NAME OUT` would run it: the input is written
// into the program's in-memory file system, the program's standard error comes back as lines,
// and OUT's song folders go into the zip.
importScripts('tapscribe.js', 'zip.js');

const Output = '/tmp/out';
const Input = '/in';
const ProgressLine = /^tapscribe: songs (\d+)\/(\d+), maps (\d+)\/(\d+), (\d+) failed/;
const SummaryLine = /^tapscribe: (\d+ songs?: .*)$/;

// Compiled once; each run gets a fresh instance, so that one song's memory is gone with it and
// the program starts as the command line does, from nothing. One instance is made ahead, from
// the moment the page opens and again after each run, so that a run need not wait for it.
let compiled = null;
function program() {
  // Compiled while it downloads where the server names its type; read whole otherwise.
  compiled ??= WebAssembly.compileStreaming(fetch('tapscribe.wasm')).catch(() =>
    fetch('tapscribe.wasm').then((response) => response.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes)));
  return compiled;
}

// The run's handler of standard error: the instance is made before the run that it serves.
let onError = () => {};

async function instance() {
  const wasm = await program();
  return createTapscribe({
    noInitialRun: true,
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(wasm, imports).then((made) => receive(made));
      return {};
    },
    print: (text) => onError(text, false),
    errorBytes: (text, inPlace) => onError(text, inPlace),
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

// A file's bytes as the in-memory file system holds them, without the copy that FS.readFile
// makes: a large chart would otherwise be held twice while it is zipped.
function contentsOf(FS, path) {
  const node = FS.lookupPath(path).node;
  return node.contents ? node.contents.subarray(0, node.usedBytes) : new Uint8Array(0);
}

// A zip member's CRC-32, by zlib's crc32 in the program, which reads archives with it: in
// Chromium it is several times faster than one written in JavaScript. The bytes lie outside the
// program's memory, so they pass through one buffer in it, a chunk at a time.
const ChecksumChunk = 1 << 20;
function checksum(module, bytes) {
  const buffer = module._malloc(ChecksumChunk);
  if (!buffer)
    throw new Error('Out of memory');
  try {
    let crc = 0;
    for (let at = 0; at < bytes.length; at += ChecksumChunk) {
      const chunk = bytes.subarray(at, at + ChecksumChunk);
      module.HEAPU8.set(chunk, buffer);
      crc = module._crc32(crc, buffer, chunk.length);
    }
    return crc >>> 0;
  } finally {
    module._free(buffer);
  }
}

// Every file under folder into the zip, its path relative to the folder, in a stable order.
function zipTree(module, folder, prefix, zip) {
  const { FS } = module;
  for (const name of FS.readdir(folder).filter((n) => n !== '.' && n !== '..').sort()) {
    const path = folder + '/' + name;
    if (FS.isDir(FS.stat(path).mode)) {
      zipTree(module, path, prefix + name + '/', zip);
    } else {
      const bytes = contentsOf(FS, path);
      zip.add(prefix + name, bytes, checksum(module, bytes));
    }
  }
}

async function runSong(item, index, args, totals, zip) {
  postMessage({ type: 'start', index });
  const lines = [];
  let current = { songsDone: 0, songs: 1, mapsDone: 0, maps: 0, failures: 0 };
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
  // A line that ends in a carriage return is the progress line, redrawn in place.
  onError = (text, inPlace) => {
    if (inPlace) {
      const match = ProgressLine.exec(text);
      if (match) {
        const [songsDone, songs, mapsDone, maps, failures] = match.slice(1).map(Number);
        current = { songsDone, songs, mapsDone, maps, failures };
        report();
      }
      return;
    }
    if (!text.trim())
      return;
    lines.push(text);
    if (!SummaryLine.test(text))
      postMessage({ type: 'line', index, text });
  };

  // The files are read while the instance is made.
  const [module, contents] = await Promise.all([
    takeInstance(),
    Promise.all(item.files.map((entry) => entry.file.arrayBuffer())),
  ]);
  const { FS } = module;
  FS.mkdir(Input);
  item.files.forEach((entry, at) => writeFile(FS, Input, entry.path, new Uint8Array(contents[at])));
  FS.chdir(Input);
  const started = performance.now();
  const status = module.callMain([item.name, Output, '--jobs', '1', ...args]);
  const seconds = (performance.now() - started) / 1000;

  const summary = lines.map((line) => SummaryLine.exec(line)).find(Boolean);
  const warnings = lines.filter((line) => line.includes('[Warning]')).length;
  if (FS.analyzePath(Output).exists)
    zipTree(module, Output, '', zip);
  prepare();
  totals.songsDone += current.songsDone;
  totals.songs += Math.max(current.songs, current.songsDone);
  totals.mapsDone += current.mapsDone;
  totals.maps += current.maps;
  totals.failures += current.failures;
  postMessage({ type: 'song', index, status, warnings, summary: summary ? summary[1] : '', seconds });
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
      await runSong(data.items[index], index, data.args, totals, zip);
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
