// The page in a real browser (Debian's chromium, headless): songs given through the file input
// come back as a zip whose song folders, lines and status are the command line's own, compared
// byte for byte with the native program run on the same input; a preview clip in what it
// decodes to, as its bytes may differ by the browser's math. tests/web/run.sh builds and serves
// the page and sets the variables below.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const url = process.env.TAPSCRIBE_WEB_URL;
const program = process.env.TAPSCRIBE_PROGRAM;
const generate = process.env.TAPSCRIBE_GENERATE;
const screenshots = process.env.TAPSCRIBE_SCREENSHOTS ?? fs.mkdtempSync(path.join(os.tmpdir(), 'tapscribe-shots-'));

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tapscribe-web-'));
let browser;

before(async () => {
  assert.ok(url && program, 'TAPSCRIBE_WEB_URL and TAPSCRIBE_PROGRAM are set by tests/web/run.sh');
  browser = await chromium.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium' });
});

after(async () => {
  await browser?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

// A small file of the test's own, in the work folder.
function makeFile(name, text) {
  const file = path.join(work, 'made', name);
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, text);
  return file;
}

// A Songs folder as osu! keeps one: an archive, and a song folder with a broken beatmap.
function songsFolder() {
  const folder = path.join(work, 'made', 'Songs');
  fs.mkdirSync(path.join(folder, 'broken'), { recursive: true });
  const archive = ownArchive();
  fs.copyFileSync(archive, path.join(folder, path.basename(archive)));
  fs.copyFileSync(brokenBeatmap(), path.join(folder, 'broken', 'broken.osu'));
  return folder;
}

// A song folder whose name ends as a beatmap's, which the command line takes for one.
function beatmapNamedFolder() {
  const folder = path.join(work, 'made', 'named like a map.osu');
  fs.mkdirSync(folder, { recursive: true });
  fs.copyFileSync(brokenBeatmap(), path.join(folder, 'broken.osu'));
  return folder;
}

// A mania beatmap whose timing points the reader refuses.
const brokenBeatmap = () =>
  makeFile('broken.osu',
    'osu file format v14\n\n[General]\nMode: 3\n\n[Difficulty]\nCircleSize:4\n\n[TimingPoints]\nabc,def\n\n' +
    '[HitObjects]\n64,192,100,1,0,0:0:0:0:\n');

// A song folder of the test's own: a 4-key map and a LAME MP3 (an ID3v2 tag, an Info frame
// with a LAME extension, silent frames), which a song folder gets with one silent frame (112
// kb/s, 365 bytes) in place of its tag frame, and whose chart moves by what the players then
// sound ahead of the music.
function lameSong() {
  const folder = path.join(work, 'made', 'Own Song');
  fs.mkdirSync(folder, { recursive: true });
  const frame = (body) => Buffer.concat([Buffer.from([0xff, 0xfb, 0x90, 0x64]), body]);
  const info = Buffer.alloc(413);
  info.write('Info', 32, 'latin1');
  info[39] = 0x0f; // frames, bytes, table of contents and quality follow
  info.write('LAME3.100', 152, 'latin1');
  info[173] = 0x24; // the encoder's delay, 576
  const mp3 = Buffer.concat([Buffer.from('ID3\x03\0\0\0\0\0\0', 'latin1'), frame(info),
    ...[1, 2, 3].map(() => frame(Buffer.alloc(413)))]);
  fs.writeFileSync(path.join(folder, 'audio.mp3'), mp3);
  fs.writeFileSync(path.join(folder, 'Own - Song [4K].osu'),
    'osu file format v14\r\n\r\n[General]\r\nAudioFilename: audio.mp3\r\nMode: 3\r\n\r\n' +
    '[Metadata]\r\nTitle:Yume\r\nTitleUnicode:夢の歌\r\nArtist:Own\r\nArtistUnicode:誰か\r\nVersion:4K\r\n\r\n' +
    '[Difficulty]\r\nCircleSize:4\r\n\r\n' +
    '[TimingPoints]\r\n0,500,4,2,1,60,1,0\r\n\r\n[HitObjects]\r\n64,192,0,1,0,0:0:0:0:\r\n448,192,750,1,0,0:0:0:0:\r\n');
  return folder;
}

// A WAV of clicks: 16-bit mono at 44.1 kHz, a short burst every half second.
function clicks(seconds) {
  const rate = 44100;
  const samples = Buffer.alloc(2 * rate * seconds);
  for (let at = 0; at < rate * seconds; at += rate / 2)
    for (let n = 0; n < 200; n++)
      samples.writeInt16LE(Math.round(12000 * Math.sin(n / 3) * (1 - n / 200)), 2 * (at + n));
  const header = Buffer.alloc(44);
  header.write('RIFF', 0, 'latin1');
  header.writeUInt32LE(36 + samples.length, 4);
  header.write('WAVEfmt ', 8, 'latin1');
  header.writeUInt32LE(16, 16);
  header.writeUInt16LE(1, 20); // PCM
  header.writeUInt16LE(1, 22);
  header.writeUInt32LE(rate, 24);
  header.writeUInt32LE(2 * rate, 28);
  header.writeUInt16LE(2, 32);
  header.writeUInt16LE(16, 34);
  header.write('data', 36, 'latin1');
  header.writeUInt32LE(samples.length, 40);
  return Buffer.concat([header, samples]);
}

// An .osz of the test's own: two 4-key maps of a song of clicks, one with a key sound and a
// background picture it names, zipped by Python's zip writer.
function ownArchive() {
  const folder = path.join(work, 'made', 'archive');
  const archive = path.join(work, 'made', 'Own - Clicks.osz');
  if (fs.existsSync(archive))
    return archive;
  fs.mkdirSync(folder, { recursive: true });
  fs.writeFileSync(path.join(folder, 'clicks.wav'), clicks(20));
  fs.writeFileSync(path.join(folder, 'kick.wav'), clicks(1));
  fs.writeFileSync(path.join(folder, 'bg.jpg'), Buffer.from('not really a picture'));
  const map = (version, objects) =>
    'osu file format v14\r\n\r\n[General]\r\nAudioFilename: clicks.wav\r\nPreviewTime: 4000\r\nMode: 3\r\n\r\n' +
    `[Metadata]\r\nTitle:Clicks\r\nTitleUnicode:クリック\r\nArtist:Own\r\nVersion:${version}\r\n\r\n` +
    '[Difficulty]\r\nCircleSize:4\r\nOverallDifficulty:7\r\n\r\n[Events]\r\n0,0,"bg.jpg",0,0\r\n\r\n' +
    '[TimingPoints]\r\n0,500,4,2,1,60,1,0\r\n4000,-50,4,2,1,60,0,0\r\n\r\n[HitObjects]\r\n' + objects;
  fs.writeFileSync(path.join(folder, 'Own - Clicks [Easy].osu'),
    map('Easy', [0, 1, 2, 3].map((column) => `${64 + 128 * column},192,${500 * (column + 1)},1,0,0:0:0:0:\r\n`).join('')));
  fs.writeFileSync(path.join(folder, 'Own - Clicks [Hard].osu'),
    map('Hard', '64,192,500,1,0,0:0:0:0:kick.wav\r\n192,192,1000,128,0,3000:0:0:0:0:\r\n448,192,4500,1,0,0:0:0:0:\r\n'));
  execFileSync('python3', ['-m', 'zipfile', '-c', archive, ...fs.readdirSync(folder).sort()], { cwd: folder });
  return archive;
}

// Every file under folder: relative path -> bytes.
function tree(folder, prefix = '', files = new Map()) {
  if (!fs.existsSync(folder))
    return files;
  for (const name of fs.readdirSync(folder).sort()) {
    const file = path.join(folder, name);
    if (fs.statSync(file).isDirectory())
      tree(file, prefix + name + '/', files);
    else
      files.set(prefix + name, fs.readFileSync(file));
  }
  return files;
}

// What an Ogg Vorbis stream decodes to: the sample rate and channels of its identification
// header, the length in samples that its last page's granule position gives; null for bytes
// that are no such stream, page after page to their end.
function oggShape(bytes) {
  let at = 0;
  let shape = null;
  while (at < bytes.length) {
    if (at + 27 > bytes.length || bytes.toString('latin1', at, at + 4) !== 'OggS')
      return null;
    const segments = bytes[at + 26];
    let body = 0;
    for (let segment = 0; segment < segments; segment++)
      body += bytes[at + 27 + segment];
    const start = at + 27 + segments;
    if (at === 0) {
      if (bytes.toString('latin1', start, start + 7) !== '\x01vorbis')
        return null;
      shape = { rate: bytes.readUInt32LE(start + 12), channels: bytes[start + 11] };
    }
    shape.samples = bytes.readBigInt64LE(at + 6);
    at = start + body;
  }
  return at === bytes.length ? shape : null;
}

// The same files as the command line's, byte for byte, but for a preview clip (preview*.ogg),
// which must decode to as much sound: libvorbis's float math may round otherwise in the browser.
// Tells whether each preview's bytes were identical too.
function assertSameTree(actual, expected) {
  assert.deepEqual([...actual.keys()], [...expected.keys()]);
  for (const [name, bytes] of expected) {
    const got = actual.get(name);
    if (!/(^|\/)preview[^/]*\.ogg$/.test(name)) {
      assert.ok(bytes.equals(got), `${name} differs from the command line's`);
    } else if (bytes.equals(got)) {
      console.log(`${name}: preview bytes identical`);
    } else {
      const shape = oggShape(bytes);
      assert.ok(shape, `${name}: the command line's preview is no Ogg Vorbis stream`);
      assert.deepEqual(oggShape(got), shape, `${name}: the preview decodes to other sound than the command line's`);
      console.log(`${name}: preview bytes differ, the same sound: ${shape.rate} Hz, ${shape.channels} channels, ${shape.samples} samples`);
    }
  }
}

// The native program on one song input as the page gives it: an archive or a folder by its
// name, loose files in the folder "beatmaps". Returns its output folder's files, its standard error lines
// and its exit status.
function runNative(input, args) {
  const run = fs.mkdtempSync(path.join(work, 'native-'));
  const inputs = path.join(run, 'in');
  fs.mkdirSync(inputs);
  let name;
  if (input.archive) {
    name = path.basename(input.archive);
    fs.copyFileSync(input.archive, path.join(inputs, name));
  } else if (input.folder) {
    name = path.basename(input.folder);
    fs.cpSync(input.folder, path.join(inputs, name), { recursive: true });
  } else {
    name = 'beatmaps';
    fs.mkdirSync(path.join(inputs, name));
    for (const file of input.loose)
      fs.copyFileSync(file, path.join(inputs, name, path.basename(file)));
  }
  const result = spawnSync(program, [name, path.join(run, 'out'), '--jobs', '1', ...args], { cwd: inputs });
  const stderr = result.stderr.toString();
  assert.ok(stderr.endsWith('\n'));
  return { files: tree(path.join(run, 'out')), lines: stderr.slice(0, -1).split('\n'), status: result.status };
}

// Chooses the options on the page as a user would.
async function chooseOptions(page, options) {
  await page.check(`input[name="format"][value="${options.format ?? 'bmson'}"]`);
  if (options.channels) {
    await page.selectOption('#keymap', 'channels');
    await page.fill('#channels', options.channels);
  } else {
    await page.selectOption('#keymap', options.keymap ?? '');
  }
  for (const id of ['no-bga', 'no-key-sounds', 'no-event-sounds', 'no-preview'])
    await page.setChecked('#' + id, (options.leaveOut ?? []).includes(id));
}

// Drops files on the page's drop zone as a browser hands a drop to it: a DataTransfer of File
// objects, made in the page from the files' bytes.
async function dropFiles(page, files) {
  const given = files.map((file) => ({ name: path.basename(file), bytes: fs.readFileSync(file).toString('base64') }));
  const dataTransfer = await page.evaluateHandle((given) => {
    const transfer = new DataTransfer();
    for (const { name, bytes } of given)
      transfer.items.add(new File([Uint8Array.from(atob(bytes), (c) => c.charCodeAt(0))], name));
    return transfer;
  }, given);
  await page.dispatchEvent('#drop', 'dragover', { dataTransfer });
  await page.dispatchEvent('#drop', 'drop', { dataTransfer });
}

// Gives files to the page's first file input (or another: the folder picker; or 'drop', the drop
// zone), waits for the zip, and returns its files and the line of each song: its name, summary,
// messages and exit status.
async function convertInPage(page, files, input = 'input[type=file]') {
  if (input === 'drop')
    await dropFiles(page, files);
  else
    await page.setInputFiles(input, files);
  const link = page.locator('#download[href^="blob:"]');
  await link.waitFor({ timeout: 600_000 });
  const [download] = await Promise.all([page.waitForEvent('download'), link.click()]);
  const zip = path.join(fs.mkdtempSync(path.join(work, 'page-')), 'songs.zip');
  await download.saveAs(zip);
  const unzipped = path.join(path.dirname(zip), 'songs');
  // Python's zip reader checks every member's CRC, so a corrupt archive fails here.
  execFileSync('python3', ['-m', 'zipfile', '-e', zip, unzipped]);
  const songs = await page.$$eval('#songs > li', (items) =>
    items.map((item) => ({
      name: item.querySelector('.song-name').textContent,
      summary: item.querySelector('.song-summary').textContent,
      messages: [...item.querySelectorAll('.messages li')].map((line) => line.textContent),
      kinds: [...item.querySelectorAll('.messages li')].map((line) => line.className),
      status: Number(item.dataset.status),
    })));
  // The progress line's counts, without the time taken.
  const progress = (await page.textContent('label[for="progress"]')).replace(/ — done in .*$/, '');
  return { files: tree(unzipped), songs, progress };
}

// A song's line on the page as the program's standard error and status: the summary line, which
// the page shows beside the song's name, goes back between the warnings and the errors, where
// the program prints it. A run that failed as a whole has no summary, only its error line.
function asRun(song) {
  const warnings = song.messages.filter((line) => !line.startsWith('tapscribe: [Error]'));
  const errors = song.messages.slice(warnings.length);
  const summary = song.summary ? ['tapscribe: ' + song.summary] : [];
  return { lines: [...warnings, ...summary, ...errors], status: song.status };
}

async function newPage(viewport = { width: 1280, height: 800 }) {
  const page = await browser.newPage({ viewport, acceptDownloads: true });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
  await page.goto(url);
  return { page, errors };
}

describe('the page converts as the command line does', () => {
  // The archive beside a broken beatmap: one fails, the rest converts.
  const archiveAndBroken = {
    inputs: () => [{ archive: ownArchive() }, { loose: [brokenBeatmap()] }],
    options: {},
    args: ['--format', 'bmson'],
    progress: 'Songs 2 of 2, maps 3 of 3, 1 failed',
  };
  const cases = [
    {
      name: 'an archive, as bmson',
      inputs: () => [{ archive: ownArchive() }],
      options: {},
      args: ['--format', 'bmson'],
      progress: 'Songs 1 of 1, maps 2 of 2',
    },
    {
      name: 'an archive, as .bms with channels typed in and sounds left out',
      inputs: () => [{ archive: ownArchive() }],
      options: { format: 'bms', channels: '11 12, 14 15', leaveOut: ['no-key-sounds', 'no-bga'] },
      args: ['--format', 'bms', '--key-map', '11', '12', '14', '15', '--no-bga', '--no-key-sounds'],
    },
    {
      name: 'an archive without its preview clip, as --no-preview leaves it out',
      inputs: () => [{ archive: ownArchive() }],
      options: { leaveOut: ['no-preview'] },
      args: ['--format', 'bmson', '--no-preview'],
    },
    {
      name: 'a 4-key map as .bms with a 7-key preset takes its own layout, as on the command line',
      inputs: () => [{ archive: ownArchive() }],
      options: { format: 'bms', keymap: '--key-map-o2mania' },
      args: ['--format', 'bms', '--key-map-o2mania'],
    },
    {
      name: 'channels that the conversion refuses fail every map, as on the command line',
      inputs: () => [{ archive: ownArchive() }],
      options: { format: 'bms', channels: '11 12 13 99' },
      args: ['--format', 'bms', '--key-map', '11', '12', '13', '99'],
    },
    {
      name: 'a folder named like a beatmap is refused as the command line refuses it',
      inputs: () => [{ folder: beatmapNamedFolder() }],
      options: {},
      args: ['--format', 'bmson'],
    },
    {
      name: 'a broken beatmap shows its error line and the archive beside it still converts',
      ...archiveAndBroken,
    },
    {
      name: 'archives and beatmaps dropped on the page convert as when picked',
      ...archiveAndBroken,
      drop: true,
    },
    {
      name: 'a second conversion on the same page converts as the first',
      ...archiveAndBroken,
      twice: true,
    },
    {
      name: 'a picked Songs folder converts as the command line converts that folder',
      inputs: () => [{ folder: songsFolder() }],
      options: {},
      args: ['--format', 'bmson'],
      progress: 'Songs 2 of 2, maps 3 of 3, 1 failed',
    },
  ];
  for (const { name, inputs, options, args, progress, drop, twice } of cases) {
    test(name, async () => {
      const { page, errors } = await newPage();
      await chooseOptions(page, options);
      const given = inputs();
      const convert = () => given[0].folder
        ? convertInPage(page, given[0].folder, '#folder')
        : convertInPage(page, given.flatMap((input) => input.archive ? [input.archive] : input.loose),
          drop ? 'drop' : undefined);
      // The page keeps a program ready for the next run: a second run must start as clean.
      if (twice)
        await convert();
      const result = await convert();
      const expectedFiles = new Map();
      const expectedSongs = [];
      for (const input of given) {
        const native = runNative(input, args);
        for (const [file, bytes] of native.files)
          expectedFiles.set(file, bytes);
        expectedSongs.push({ lines: native.lines, status: native.status });
      }
      assertSameTree(result.files, new Map([...expectedFiles].sort(([a], [b]) => (a < b ? -1 : 1))));
      assert.deepEqual(result.songs.map(asRun), expectedSongs);
      // Each line is marked as what it is, for its colour.
      for (const song of result.songs)
        assert.deepEqual(song.kinds, song.messages.map((line) => line.startsWith('tapscribe: [Error]') ? 'error' : 'warning'));
      // The counts are the program's own, as its progress line tells them.
      if (progress)
        assert.equal(result.progress, progress);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});

describe('the page', () => {
  test('a song as .bms for players: layout, header and Shift_JIS title as the command line writes them', async () => {
    const { page, errors } = await newPage();
    await chooseOptions(page, { format: 'bms' });
    const folder = lameSong();
    const result = await convertInPage(page, folder, '#folder');
    const native = runNative({ folder }, ['--format', 'bms']);
    assertSameTree(result.files, native.files);
    const chart = [...result.files].find(([name]) => name.endsWith('.bms'))[1];
    assert.ok(chart.includes(Buffer.from([0x96, 0xb2])), 'the title is in Shift_JIS'); // 夢
    assert.deepEqual(result.songs.map(asRun), [{ lines: native.lines, status: native.status }]);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('a song of MP3 music comes as the command line writes it, a silent frame in place of its tag frame', async () => {
    const { page, errors } = await newPage();
    await chooseOptions(page, {});
    const folder = lameSong();
    const result = await convertInPage(page, folder, '#folder');
    const native = runNative({ folder }, ['--format', 'bmson']);
    assertSameTree(result.files, native.files);
    assert.equal(result.files.get('Own Song/audio.mp3').length, fs.statSync(path.join(folder, 'audio.mp3')).size - 417 + 365);
    assert.deepEqual(result.songs.map(asRun), [{ lines: native.lines, status: native.status }]);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('channels that are not numbers end the run with the page\'s one error line', async () => {
    const { page, errors } = await newPage();
    for (const [typed, line] of [
      ['11 x', 'tapscribe: [Error] the channel "x" is not a whole number'],
      [' , ', 'tapscribe: [Error] no channels are typed in for the key map'],
    ]) {
      await chooseOptions(page, { format: 'bms', channels: typed });
      const result = await convertInPage(page, [ownArchive()]);
      assert.deepEqual(result.songs.map(asRun), [{ lines: [line], status: 1 }]);
      assert.deepEqual([...result.files.keys()], []);
    }
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('labels every control and reaches each by the keyboard', async () => {
    const { page } = await newPage();
    const unlabelled = await page.$$eval('input, select', (controls) =>
      controls.filter((control) => !control.labels || control.labels.length === 0).map((control) => control.outerHTML));
    assert.deepEqual(unlabelled, []);
    await page.selectOption('#keymap', 'channels');
    await page.focus('body');
    const reached = [];
    for (let press = 0; press < 8; press++) {
      await page.keyboard.press('Tab');
      reached.push(await page.evaluate(() => document.activeElement.id || document.activeElement.name));
    }
    assert.deepEqual(reached.slice(0, 8),
      ['files', 'folder', 'format', 'keymap', 'channels', 'no-bga', 'no-key-sounds', 'no-event-sounds']);
    await page.close();
  });

  test('stays responsive while a 100,000-note map converts', { skip: !generate && 'no generator' }, async () => {
    const map = path.join(work, 'made', 'large.osu');
    fs.mkdirSync(path.dirname(map), { recursive: true });
    execFileSync(generate, ['100000', map]);
    const { page, errors } = await newPage();
    // A timer of the page's own: each tick's time, while the worker converts.
    await page.evaluate(() => {
      window.ticks = [];
      setInterval(() => window.ticks.push(performance.now()), 50);
    });
    const result = await convertInPage(page, [map]);
    const ticks = await page.evaluate(() => window.ticks);
    const gaps = ticks.slice(1).map((tick, index) => tick - ticks[index]);
    // The main thread never stopped for long: the conversion ran beside it.
    assert.ok(ticks.length >= 3 && Math.max(...gaps) < 1000, `the page froze for ${Math.max(...gaps)} ms`);
    const native = runNative({ loose: [map] }, ['--format', 'bmson']);
    assertSameTree(result.files, native.files);
    assert.deepEqual(result.songs.map(asRun), [{ lines: native.lines, status: native.status }]);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('screenshots at both sizes, for a person to look at', async () => {
    for (const [label, viewport] of [['desktop', { width: 1280, height: 800 }], ['phone', { width: 390, height: 844 }]]) {
      const { page, errors } = await newPage(viewport);
      await page.screenshot({ path: path.join(screenshots, `page-${label}-start.png`) });
      await convertInPage(page, [ownArchive(), brokenBeatmap()]);
      await page.screenshot({ path: path.join(screenshots, `page-${label}-done.png`), fullPage: true });
      assert.deepEqual(errors, []);
      await page.close();
    }
  });
});
