'use strict';
// The page's side: gathers the files and options, hands them to the worker, draws what it
// reports. What the songs hold and what their lines say comes from the converter itself.

const $ = (id) => document.getElementById(id);

// One song input for the converter: an archive, or a folder of files as the user gave it.
// Loose files (beatmaps with their sounds) go into one folder, as a song folder would hold them.
const LooseFolder = 'beatmaps';

function planInputs(entries) {
  const items = [];
  const folders = new Map();
  const loose = [];
  for (const entry of entries) {
    const slash = entry.path.indexOf('/');
    if (slash > 0) {
      const top = entry.path.slice(0, slash);
      if (!folders.has(top))
        folders.set(top, []);
      folders.get(top).push(entry);
    } else if (/\.osz$/i.test(entry.path)) {
      items.push({ kind: 'archive', name: entry.path, files: [entry] });
    } else {
      loose.push({ path: LooseFolder + '/' + entry.path, file: entry.file });
    }
  }
  for (const [name, files] of folders)
    items.push({ kind: 'folder', name, files });
  if (loose.length)
    items.push({ kind: 'folder', name: LooseFolder, files: loose });
  return items;
}

// The choices made on the page, as the program takes them (PageEntry.cpp).
const KeyMaps = { '': '', '--key-map-default': 'default', '--key-map-o2mania': 'o2mania', channels: 'channels' };
function choices() {
  return {
    format: document.querySelector('input[name="format"]:checked').value,
    keyMap: KeyMaps[$('keymap').value],
    channels: $('channels').value,
    leaveOut: ['no-bga', 'no-key-sounds', 'no-event-sounds', 'no-preview'].filter((id) => $(id).checked),
  };
}

// A dropped folder's files, each with its path below the drop.
async function entriesOfDrop(dataTransfer) {
  const roots = [...dataTransfer.items]
    .filter((item) => item.kind === 'file')
    .map((item) => (item.webkitGetAsEntry ? item.webkitGetAsEntry() : null));
  if (roots.some((root) => !root))
    return [...dataTransfer.files].map((file) => ({ path: file.name, file }));
  const entries = [];
  const walk = async (entry, prefix) => {
    if (entry.isFile) {
      const file = await new Promise((resolve, reject) => entry.file(resolve, reject));
      entries.push({ path: prefix + entry.name, file });
      return;
    }
    const reader = entry.createReader();
    for (;;) {
      const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
      if (!batch.length)
        break;
      for (const child of batch)
        await walk(child, prefix + entry.name + '/');
    }
  };
  for (const root of roots)
    await walk(root, '');
  return entries;
}

let worker = null;
let running = false;
let downloadUrl = null;

// One conversion at a time: the pickers rest while one runs.
function setRunning(value) {
  running = value;
  for (const id of ['files', 'folder'])
    if ($(id))
      $(id).disabled = value;
  $('drop').classList.toggle('busy', value);
}

function songLine(index, name) {
  const item = document.createElement('li');
  item.className = 'song';
  item.id = 'song-' + index;
  item.innerHTML =
    '<div class="song-head"><span class="song-name"></span><span class="badge working">waiting</span>' +
    '<span class="song-summary"></span></div><ul class="messages"></ul>';
  item.querySelector('.song-name').textContent = name;
  return item;
}

function setBadge(item, kind, text) {
  const badge = item.querySelector('.badge');
  badge.className = 'badge ' + kind;
  badge.textContent = text;
}

// kind: 'warning' or 'error', as the converter tells of the line.
function addMessage(item, kind, text) {
  const line = document.createElement('li');
  line.className = kind;
  line.textContent = text;
  item.querySelector('.messages').append(line);
}

function showProgress(progress) {
  const bar = $('progress');
  const songs = Math.max(progress.songs, 1);
  const partial = progress.maps > 0 && progress.songsDone < progress.songs ? progress.mapsDone / progress.maps : 0;
  bar.max = songs;
  bar.value = Math.min(songs, progress.songsDone + Math.min(partial, 0.99));
  const failed = progress.failures ? `, ${progress.failures} failed` : '';
  $('progress-text').textContent =
    `Songs ${progress.songsDone} of ${progress.songs}, maps ${progress.mapsDone} of ${progress.maps}${failed}`;
}

function convert(entries) {
  if (running || !entries.length)
    return;
  const started = performance.now();
  const items = planInputs(entries);
  setRunning(true);
  $('done').hidden = true;
  if (downloadUrl) {
    URL.revokeObjectURL(downloadUrl);
    downloadUrl = null;
  }
  $('download').removeAttribute('href');
  const list = $('songs');
  list.replaceChildren(...items.map((item, index) => songLine(index, item.name)));
  showProgress({ songsDone: 0, songs: items.length, mapsDone: 0, maps: 0, failures: 0 });
  $('progress-text').textContent = 'Reading the files…';
  // On a narrow screen the results are below the options: bring them into view.
  $('results-title').scrollIntoView({ behavior: 'smooth', block: 'start' });
  worker.onmessage = ({ data }) => {
    const item = $('song-' + data.index);
    if (data.type === 'start') {
      setBadge(item, 'working', 'converting');
    } else if (data.type === 'line') {
      addMessage(item, data.kind, data.text);
    } else if (data.type === 'progress') {
      showProgress(data.progress);
    } else if (data.type === 'song') {
      item.querySelector('.song-summary').textContent = data.summary;
      item.dataset.status = data.status;
      item.dataset.seconds = data.seconds.toFixed(3);
      const failed = data.status !== 0;
      setBadge(item, failed ? 'failed' : data.warnings ? 'warned' : 'ok',
        failed ? 'failed' : data.warnings ? 'warnings' : 'done');
    } else if (data.type === 'done') {
      setRunning(false);
      downloadUrl = URL.createObjectURL(data.zip);
      const link = $('download');
      link.href = downloadUrl;
      // From the files given to the zip ready, for checks that time the page.
      link.dataset.seconds = ((performance.now() - started) / 1000).toFixed(3);
      link.textContent = `Download the song folders (.zip, ${megabytes(data.zip.size)})`;
      $('done').hidden = false;
      $('progress-text').textContent += ` — done in ${(data.seconds).toFixed(1)} s`;
    } else if (data.type === 'fail') {
      setRunning(false);
      $('progress-text').textContent = 'The converter stopped: ' + data.text;
    }
  };
  worker.postMessage({ type: 'convert', items, choices: choices() });
}

function megabytes(bytes) {
  return bytes < 1 << 20 ? `${Math.max(1, Math.round(bytes / 1024))} kB` : `${(bytes / (1 << 20)).toFixed(1)} MB`;
}

function filesOfInput(input, withFolders) {
  return [...input.files].map((file) => ({
    path: withFolders && file.webkitRelativePath ? file.webkitRelativePath : file.name,
    file,
  }));
}

document.addEventListener('DOMContentLoaded', () => {
  // Started now, so that the converter is compiled and ready by the time files are given.
  worker = new Worker('worker.js');
  $('files').addEventListener('change', (event) => {
    convert(filesOfInput(event.target, false));
    event.target.value = '';
  });
  $('folder').addEventListener('change', (event) => {
    convert(filesOfInput(event.target, true));
    event.target.value = '';
  });
  // Where the browser cannot pick folders, the folder button goes.
  if (!('webkitdirectory' in $('folder'))) {
    $('folder').remove();
    $('folder-label').remove();
  }
  $('keymap').addEventListener('change', () => {
    $('channels-field').hidden = $('keymap').value !== 'channels';
  });

  const drop = $('drop');
  drop.addEventListener('dragover', (event) => {
    event.preventDefault();
    drop.classList.add('over');
  });
  drop.addEventListener('dragleave', () => drop.classList.remove('over'));
  drop.addEventListener('drop', async (event) => {
    event.preventDefault();
    drop.classList.remove('over');
    convert(await entriesOfDrop(event.dataTransfer));
  });
  // A drop beside the zone would open the file in place of the page.
  window.addEventListener('dragover', (event) => event.preventDefault());
  window.addEventListener('drop', (event) => event.preventDefault());
});
