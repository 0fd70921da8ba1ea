// The headless Chromium the web tests and measurements open the page in: the system's browser
// driven by puppeteer-core (which downloads none), a fresh profile, WebGL in software, no
// background traffic, and sound that waits for a touch as on a phone.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');

function loadPuppeteer(who) {
  try {
    return require('puppeteer-core');
  } catch (e) {
    console.error(who + ': puppeteer-core is missing; tools/web.sh installs it (NODE_PATH)');
    process.exit(2);
  }
}

// A phone held sideways: 640x360 CSS pixels, touch.
function phoneViewport(pixelRatio = 2) {
  return {width: 640, height: 360, deviceScaleFactor: pixelRatio, isMobile: true, hasTouch: true};
}

async function launchPhoneBrowser(puppeteer, profilePrefix) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), profilePrefix));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: [
      // The sandbox refuses to start as root; only then is it left out.
      ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []),
      '--use-angle=swiftshader', '--enable-unsafe-swiftshader',  // WebGL without a GPU
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--no-first-run', '--no-default-browser-check',
      '--autoplay-policy=document-user-activation-required',  // sound waits for a touch, as on a phone
    ],
  });
  return {browser, profile};
}

module.exports = {loadPuppeteer, phoneViewport, launchPhoneBrowser};
