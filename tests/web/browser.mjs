// Debian's Chromium driven by playwright-core, each test with a fresh profile of its own. The
// browser is found as FENMOOR_CHROMIUM or as chromium on the PATH; the network is closed here, so
// everything that would reach out is switched off.
import {accessSync, constants, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {delimiter, join} from 'node:path';
import {chromium} from 'playwright-core';

export function chromiumPath() {
  if (process.env.FENMOOR_CHROMIUM) return process.env.FENMOOR_CHROMIUM;
  for (const folder of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = join(folder, name);
      try {
        accessSync(candidate, constants.X_OK);
        return candidate;
      } catch {}
    }
  }
  throw new Error('no Chromium found: install Debian\'s chromium or set FENMOOR_CHROMIUM');
}

const quietFlags = [
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-default-apps',
  '--disable-sync',
  '--no-first-run',
  '--no-default-browser-check',
  '--metrics-recording-only',
];

// A browser on a new, empty profile. `options` go to the browser context (reducedMotion,
// viewport, hasTouch ...). Close it with close().
export async function openBrowser(options = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'fenmoor-profile-'));
  const args = [...quietFlags];
  // Chromium's sandbox cannot start as root, as CI runs.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    args,
    viewport: {width: 1280, height: 720},
    ...options,
  });
  return {
    context,
    close: async () => {
      await context.close();
      rmSync(profile, {recursive: true, force: true});
    },
  };
}
