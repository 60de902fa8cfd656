// Checks of the loopback server's store (ludo_store.js) through a recording connection: the
// list, using, buying and trying items, their refusals, and the commands hung off a desk.
// Exits with status 1 on the first failed check.
'use strict';
const assert = require('assert');
const { createStore, hook } = require('./ludo_store');

const frames = [];
const store = createStore({ send: (conn, frame) => frames.push(frame), now: () => 1000 });
let id = 0;
const transfer = (eventname, args, gamename) => {
  const before = frames.length;
  assert.strictEqual(store.handle('c', { event: 'audiopk.transfer', id: ++id,
                                         payload: { gamename: gamename || 'store', eventname, args: args || {} } }), true);
  assert.strictEqual(frames.length, before + 1, 'one answer');
  const f = frames[frames.length - 1];
  assert.strictEqual(f.id, id);
  assert.strictEqual(f.event, 'audiopk.transfer');
  return f;
};
const refusal = (f) => (f.error ? f.error.message : '(none)');

store.command({
  cmd: 'store', cards: 1, tasteids: [],
  list: [{ id: 30001, type: 3, used: 1, costn: 0, expires: -1 }, { id: 30002, type: 3, costn: 50, expires: 72 },
         { id: 30003, type: 3, costn: 0, expires: -1 }, { id: 10001, type: 1, used: 0, expires: -1 }],
});
const list = transfer('store.list').payload;
assert.strictEqual(list.eventname, 'store.list');
assert.deepStrictEqual(list.list.map((i) => i.id), [30001, 30002, 30003, 10001]);
assert.deepStrictEqual(list.tasteids, []);

// A trial takes the place of one of its kind; past the cards it is refused.
assert.deepStrictEqual(transfer('store.taste', { itemid: 30002 }).payload, { eventname: 'store.taste' });
assert.deepStrictEqual(transfer('store.list').payload.tasteids, [30002]);
assert.strictEqual(refusal(transfer('store.taste', { itemid: 30003 })), '(none)', 'a trial of the same kind replaces');
assert.deepStrictEqual(store.command({ cmd: 'storestate' }).store.tasteids, [30003]);
assert.strictEqual(refusal(transfer('store.taste', { itemid: 30001 })), 'owned');
store.command({ cmd: 'store', list: list.list.concat([{ id: 20002, type: 2, costn: 5, expires: -1 }]) });
assert.strictEqual(refusal(transfer('store.taste', { itemid: 20002 })), 'nocard', 'one card, one trial of another kind');

// Using an owned item ends the trials of its kind and takes the others of its kind out of use.
assert.strictEqual(refusal(transfer('store.use', { itemid: 30002 })), 'notowned');
assert.deepStrictEqual(transfer('store.use', { itemid: 30001 }).payload, { eventname: 'store.use' });
assert.deepStrictEqual(store.command({ cmd: 'storestate' }).store.tasteids, []);

// Buying: for sale and not owned; a rental ends its hours later on the desk clock.
assert.strictEqual(refusal(transfer('store.buy', { itemid: 30003 })), 'notforsale');
assert.strictEqual(refusal(transfer('store.buy', { itemid: 30001 })), 'owned');
assert.deepStrictEqual(transfer('store.buy', { itemid: 30002 }).payload, { eventname: 'store.buy' });
const bought = transfer('store.list').payload.list.find((i) => i.id === 30002);
assert.deepStrictEqual([bought.used, bought.expires], [0, 1000 + 72 * 3600]);
assert.strictEqual(refusal(transfer('store.use', { itemid: 30002 })), '(none)');
const boards = transfer('store.list').payload.list.filter((i) => i.type === 3 && i.used !== undefined);
assert.deepStrictEqual(boards.map((i) => [i.id, i.used]), [[30001, 0], [30002, 1]]);

// Unknown requests and frames of other events.
assert.strictEqual(refusal(transfer('store.buy', { itemid: 99 })), 'unknown');
assert.strictEqual(refusal(transfer('store.sell', { itemid: 30001 })), 'unknown');
assert.strictEqual(refusal(transfer('store.list', {}, 'bank')), 'unknown');
assert.strictEqual(store.handle('c', { event: 'audiopk.sitdown', id: 1 }), false);

// Hung off a desk: its requests and commands first, the desk's after.
const desk = { now: () => 5, handle: () => 'desk', command: (c) => ({ desk: c.cmd }) };
const sent = [];
hook(desk, { send: (conn, frame) => sent.push(frame) });
assert.deepStrictEqual(desk.command({ cmd: 'store', list: [{ id: 40001, type: 4 }] }).store.list, [{ id: 40001, type: 4 }]);
assert.deepStrictEqual(desk.command({ cmd: 'clock' }), { desk: 'clock' });
assert.strictEqual(desk.handle('c', { event: 'audiopk.sitdown', id: 2 }), 'desk');
assert.strictEqual(desk.handle('c', { event: 'audiopk.transfer', id: 3, payload: { gamename: 'store', eventname: 'store.list' } }), true);
assert.deepStrictEqual(sent[0].payload.list.map((i) => i.id), [40001]);
console.log('ludo_store: ok');
