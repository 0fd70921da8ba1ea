// The page's address as the game's command line (web/address.js), under node: each case
// prints `ok NAME` or `FAIL NAME: why`, then `N passed, M failed`; exit status 1 on a failure.
// Usage: node tests/web/address_test.js
'use strict';
const assert = require('assert');
const {toArguments, toAddress, filesToFetch, raceArguments} = require('../../web/address.js');

const cases = {
  'a value per flag': () => assert.deepStrictEqual(
      toArguments('?scene=Stage1&frames=600&input=replays/stage1.txt'),
      ['--scene', 'Stage1', '--frames', '600', '--input', 'replays/stage1.txt']),
  'a flag without a value': () => assert.deepStrictEqual(
      toArguments('?headless&scene=Stage1&verbose'), ['--headless', '--scene', 'Stage1', '--verbose']),
  'an empty value stays a value': () => assert.deepStrictEqual(toArguments('?scene='), ['--scene', '']),
  'args as words, in place': () => assert.deepStrictEqual(
      toArguments('?verbose&args=--scene%20Stage1%20--frames+10&seed=3'),
      ['--verbose', '--scene', 'Stage1', '--frames', '10', '--seed', '3']),
  'quotes keep spaces': () => assert.deepStrictEqual(
      toArguments('?args=' + encodeURIComponent(`--log "my log.txt" --scene 'A B'`)),
      ['--log', 'my log.txt', '--scene', 'A B']),
  'repeated flags keep their order': () => assert.deepStrictEqual(
      toArguments('?screenshot=1:a.png&screenshot=2:b.png'),
      ['--screenshot', '1:a.png', '--screenshot', '2:b.png']),
  'dashes written out': () => assert.deepStrictEqual(toArguments('?--seed=3&-h'), ['--seed', '3', '-h']),
  'escapes decoded': () => assert.deepStrictEqual(toArguments('?scene=%E3%81%82&x=a%2Bb'), ['--scene', 'あ', '--x', 'a+b']),
  'no query, no options': () => assert.deepStrictEqual(toArguments(''), []),
  'a stray percent taken as written': () => assert.deepStrictEqual(toArguments('?scene=100%'), ['--scene', '100%']),
  'round trip': () => {
    for (const args of [[], ['--headless', '--scene', 'Stage1', '--frames', '3420'], ['--scene', ''],
                        ['--log', 'a b.txt', '--verbose'], ['Stage1', '--x']])
      assert.deepStrictEqual(toArguments(toAddress(args)), args);
  },
  'input files fetched at their path': () => assert.deepStrictEqual(
      filesToFetch(['--input', 'replays/./stage1.txt', '--record', 'out.txt']),
      [{url: 'replays/./stage1.txt', path: '/replays/stage1.txt'}]),
  'only plain relative paths fetched': () => assert.deepStrictEqual(
      filesToFetch(['--input', '/content/x', '--input', '../x', '--input', 'http://a/x', '--input', '']), []),
  'a shared run from the fragment': () => {
    for (const [hash, args] of [['#race=r1.Ab-_9', ['--race', 'r1.Ab-_9']],
                                ['#x=1&race=r1.Q', ['--race', 'r1.Q']],
                                ['#race=', []], ['#rest', []], ['', []], ['#brace=r1.Q', []]])
      assert.deepStrictEqual(raceArguments(hash), args, hash);
  },
};

let passed = 0, failed = 0;
for (const [name, run] of Object.entries(cases)) {
  try {
    run();
    passed++;
    console.log('ok ' + name);
  } catch (e) {
    failed++;
    console.log('FAIL ' + name + ': ' + e.message.split('\n')[0]);
  }
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
