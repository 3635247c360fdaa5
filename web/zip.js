'use strict';
// A zip archive of the converted song folders, written here rather than by a library: the
// container is a few fixed headers. Files are stored, not deflated: the zip goes from memory to
// the user's disk and is unpacked at once, most of a song is audio that deflate cannot shrink,
// and deflating a large chart took longer than converting it.

// MS-DOS date and time, as zip headers hold them.
function dosDateTime(date) {
  const time = (date.getHours() << 11) | (date.getMinutes() << 5) | (date.getSeconds() >> 1);
  const day = ((date.getFullYear() - 1980) << 9) | ((date.getMonth() + 1) << 5) | date.getDate();
  return { time, day };
}

const Utf8Names = 0x0800;
const Stored = 0;
const Limit = 0xffffffff; // no zip64: sizes and offsets of 32 bits

// Files are added one by one, as each song's run ends: each a Blob, with its CRC-32, which the
// program takes as it writes the file (web/PageEntry.cpp).
class ZipBuilder {
  constructor(date = new Date()) {
    const { time, day } = dosDateTime(date);
    this.time = time;
    this.day = day;
    this.parts = [];
    this.central = [];
    this.count = 0;
    this.offset = 0;
  }

  add(path, data, crc) {
    const name = new TextEncoder().encode(path);
    if (this.offset + 30 + name.length + data.size > Limit)
      throw new Error('the song folders are too large for one zip (4 GB)');
    if (++this.count > 0xffff)
      throw new Error('too many files for one zip (65535)');

    const local = new DataView(new ArrayBuffer(30));
    local.setUint32(0, 0x04034b50, true);
    local.setUint16(4, 20, true);
    local.setUint16(6, Utf8Names, true);
    local.setUint16(8, Stored, true);
    local.setUint16(10, this.time, true);
    local.setUint16(12, this.day, true);
    local.setUint32(14, crc, true);
    local.setUint32(18, data.size, true);
    local.setUint32(22, data.size, true);
    local.setUint16(26, name.length, true);
    this.parts.push(local.buffer, name, data);

    const entry = new DataView(new ArrayBuffer(46));
    entry.setUint32(0, 0x02014b50, true);
    entry.setUint16(4, 20, true);
    entry.setUint16(6, 20, true);
    entry.setUint16(8, Utf8Names, true);
    entry.setUint16(10, Stored, true);
    entry.setUint16(12, this.time, true);
    entry.setUint16(14, this.day, true);
    entry.setUint32(16, crc, true);
    entry.setUint32(20, data.size, true);
    entry.setUint32(24, data.size, true);
    entry.setUint16(28, name.length, true);
    // Extra field, comment, disk, internal and external attributes: none.
    entry.setUint32(42, this.offset, true);
    this.central.push(entry.buffer, name);

    this.offset += 30 + name.length + data.size;
  }

  // The archive, as a Blob.
  finish() {
    let centralSize = 0;
    for (const part of this.central)
      centralSize += part.byteLength;
    if (this.offset + centralSize > Limit)
      throw new Error('the song folders are too large for one zip (4 GB)');
    const end = new DataView(new ArrayBuffer(22));
    end.setUint32(0, 0x06054b50, true);
    end.setUint16(8, this.count, true);
    end.setUint16(10, this.count, true);
    end.setUint32(12, centralSize, true);
    end.setUint32(16, this.offset, true);
    return new Blob([...this.parts, ...this.central, end.buffer], { type: 'application/zip' });
  }
}
