// Draws the app icon as a PNG: a cut diamond on the night blue of the museum, with room around it
// for the mask that phones put on launcher icons.   node make_icon.mjs SIZE OUT.png
import {writeFileSync} from 'node:fs';
import {deflateSync} from 'node:zlib';

const size = Number(process.argv[2]);
const out = process.argv[3];
if (!(size >= 16 && size <= 2048) || !out) {
  console.error('usage: node make_icon.mjs SIZE OUT.png');
  process.exit(2);
}

const crcTable = new Uint32Array(256).map((_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
const crc32 = (buf) => {
  let c = 0xffffffff;
  for (const b of buf) c = crcTable[(c ^ b) & 255] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
};
const chunk = (type, data) => {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'ascii');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
};

const bg = [29, 26, 43], facet = [[120, 220, 255], [70, 170, 230], [185, 240, 255]];
const rows = [];
const s = 4;  // samples per pixel side, for smooth edges
for (let y = 0; y < size; y++) {
  const row = Buffer.alloc(1 + size * 3);  // filter byte 0, then RGB
  for (let x = 0; x < size; x++) {
    const acc = [0, 0, 0];
    for (let sy = 0; sy < s; sy++) {
      for (let sx = 0; sx < s; sx++) {
        const u = ((x + (sx + 0.5) / s) / size) * 2 - 1, v = ((y + (sy + 0.5) / s) / size) * 2 - 1;
        // A brilliant seen from the side: a flat crown above a pointed pavilion.
        let c = bg;
        const crownTop = -0.32, girdle = -0.08, tip = 0.5;
        if (v >= crownTop && v <= girdle && Math.abs(u) <= 0.3 + (v - crownTop) * (0.12 / (girdle - crownTop))) {
          c = facet[Math.abs(u) < 0.14 ? 2 : 0];
        } else if (v > girdle && v <= tip && Math.abs(u) <= 0.42 * (tip - v) / (tip - girdle)) {
          c = facet[u < 0 ? 1 : 0];
        }
        acc[0] += c[0]; acc[1] += c[1]; acc[2] += c[2];
      }
    }
    for (let k = 0; k < 3; k++) row[1 + x * 3 + k] = Math.round(acc[k] / (s * s));
  }
  rows.push(row);
}
const ihdr = Buffer.alloc(13);
ihdr.writeUInt32BE(size, 0);
ihdr.writeUInt32BE(size, 4);
ihdr[8] = 8;  // bit depth
ihdr[9] = 2;  // RGB
const png = Buffer.concat([
  Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
  chunk('IHDR', ihdr),
  chunk('IDAT', deflateSync(Buffer.concat(rows), {level: 9})),
  chunk('IEND', Buffer.alloc(0)),
]);
writeFileSync(out, png);
