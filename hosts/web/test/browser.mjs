// What the browser tests share: how to find and start Debian's Chromium, and the phone it plays.
import {execFileSync} from 'node:child_process';

// Without the networking switches Chromium keeps trying to reach Google's hosts, which a closed
// network refuses. playwright-core adds --no-sandbox itself.
export const CHROMIUM_ARGS = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                              '--disable-component-update', '--disable-sync'];

export const ANDROID_UA = 'Mozilla/5.0 (Linux; Android 14; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) ' +
                          'Chrome/120.0.0.0 Mobile Safari/537.36';

// The browser: the given path, $CHROMIUM, or chromium on PATH.
export function findChromium(given) {
  if (given) return given;
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'}).trim();
    } catch {
      // not this one
    }
  }
  throw new Error('no chromium on PATH (apt-get install chromium, or pass --chromium PATH)');
}
