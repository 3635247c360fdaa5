// The web page against the command line on one generated map, side by side in one run: the
// native program and the page (headless chromium) take turns on the same .osu, given to each as
// the page gives loose files, a song folder "beatmaps". bench/web.sh builds everything and calls
// this with: URL PROGRAM MAP RUNS SETTLE.
//
// Per run: the native program's wall time and peak memory (/usr/bin/time); the page's time
// from the file given to the zip ready, by the page's own clock (from its change event to the
// download link, as #download's data-seconds says) and by this script's (which adds the time
// that the browser driver takes to hand a 70 MB file over); the program's own run in the
// worker; the peak memory of the page's renderer process, which holds the worker; and the page
// faults that each side takes (every process of the browser, from the file given to the zip
// ready), which is where the two differ most. The goal is judged on the page's own clock: the
// driver's hand-over is not the page converting.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const { chromium } = createRequire(path.join(repo, 'tests/web/package.json'))('playwright-core');
const [url, program, map, runsText, settleText] = process.argv.slice(2);
const runs = Number(runsText ?? 3);
// A user opens the page and picks the file a while later; at 0 it is given at once.
const settle = Number(settleText ?? 0);
const MB = 1 << 20;

// A copy, not a link: song mode follows no link inside a folder.
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tapscribe-bench-web-'));
fs.mkdirSync(path.join(work, 'beatmaps'));
fs.copyFileSync(map, path.join(work, 'beatmaps', path.basename(map)));

function native() {
  const report = path.join(work, 'time.txt');
  fs.rmSync(path.join(work, 'out'), { recursive: true, force: true });
  const started = process.hrtime.bigint();
  const result = spawnSync('/usr/bin/time', ['-v', '-o', report, program, 'beatmaps', 'out', '--jobs', '1'], { cwd: work });
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  if (result.status !== 0 && result.status !== 1)
    throw new Error(`tapscribe ended with ${result.status}: ${result.stderr}`);
  const text = fs.readFileSync(report, 'utf8');
  const peak = Number(/Maximum resident set size \(kbytes\): (\d+)/.exec(text)[1]) * 1024;
  const faults = Number(/Minor \(reclaiming a frame\) page faults: (\d+)/.exec(text)[1]);
  return { seconds, peak, faults };
}

// The page faults that the browser's processes have taken so far (minor ones: no disk is read).
function browserFaults() {
  let faults = 0;
  for (const pid of fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      if (!fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('chromium'))
        continue;
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      faults += Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[7]);
    } catch {
      // The process ended meanwhile.
    }
  }
  return faults;
}

// The highest peak resident size among the browser's renderer processes.
function rendererPeak() {
  let peak = 0;
  for (const pid of fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const command = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      if (!command.includes('--type=renderer'))
        continue;
      const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
      peak = Math.max(peak, Number(/VmHWM:\s+(\d+)/.exec(status)[1]) * 1024);
    } catch {
      // The process ended meanwhile.
    }
  }
  return peak;
}

async function page() {
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium' });
  try {
    const tab = await browser.newPage();
    await tab.goto(url);
    await tab.waitForTimeout(settle);
    // From the file given to the zip ready, as a user waits: reading the file, compiling the
    // program, the run, and the zip.
    const faultsBefore = browserFaults();
    const started = performance.now();
    await tab.setInputFiles('input[type=file]', map);
    await tab.locator('#download[href^="blob:"]').waitFor({ timeout: 900_000 });
    const driven = (performance.now() - started) / 1000;
    const faults = browserFaults() - faultsBefore;
    const seconds = Number(await tab.getAttribute('#download', 'data-seconds'));
    const program = Number(await tab.getAttribute('#songs > li', 'data-seconds'));
    const status = await tab.getAttribute('#songs > li', 'data-status');
    return { seconds, driven, program, status, peak: rendererPeak(), faults };
  } finally {
    await browser.close();
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const rows = [];
for (let run = 0; run < runs; run++) {
  const n = native();
  const p = await page();
  rows.push({ n, p });
  console.error(`run ${run + 1}: native ${n.seconds.toFixed(2)} s, page ${p.seconds.toFixed(2)} s ` +
    `(${p.driven.toFixed(2)} s by the driver) ` +
    `(program ${p.program.toFixed(2)} s), page/native ${(p.seconds / n.seconds).toFixed(2)}, ` +
    `page faults: native ${n.faults}, browser ${p.faults}`);
}
const nativeSeconds = median(rows.map((row) => row.n.seconds));
const pageSeconds = median(rows.map((row) => row.p.seconds));
const drivenSeconds = median(rows.map((row) => row.p.driven));
const programSeconds = median(rows.map((row) => row.p.program));
const ratio = median(rows.map((row) => row.p.seconds / row.n.seconds));
const pagePeak = Math.max(...rows.map((row) => row.p.peak));
const nativePeak = Math.max(...rows.map((row) => row.n.peak));
const nativeFaults = median(rows.map((row) => row.n.faults));
const pageFaults = median(rows.map((row) => row.p.faults));
console.log(`| map | native wall | page: file to zip | same, by the driver | page: program run | page / native | native peak | page renderer peak | page faults: native | page faults: browser |`);
console.log(`|---|---|---|---|---|---|---|---|---|---|`);
console.log(`| ${(fs.statSync(map).size / MB).toFixed(0)} MB | ${nativeSeconds.toFixed(2)} s | ${pageSeconds.toFixed(2)} s | ` +
  `${drivenSeconds.toFixed(2)} s | ${programSeconds.toFixed(2)} s | ${ratio.toFixed(2)} | ${(nativePeak / MB).toFixed(0)} MB | ${(pagePeak / MB).toFixed(0)} MB | ` +
  `${nativeFaults} | ${pageFaults} |`);
console.log(`goal: the page within 3 times the command line's time: ${ratio <= 3 ? 'met' : 'missed'} (${ratio.toFixed(2)})`);
console.log(`goal: the page's memory below 1 GB: ${pagePeak < 1024 * MB ? 'met' : 'missed'} (${(pagePeak / MB).toFixed(0)} MB)`);
fs.rmSync(work, { recursive: true, force: true });
