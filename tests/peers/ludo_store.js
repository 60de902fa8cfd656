// The store of the loopback Ludo server (ludo_server.js): the skin shop's items, the user's
// owned and used ones and the items on trial, reached through the transfer event.
//
//   const store = require('./ludo_store').hook(desk, io);   // io: the desk's own {send, latest}
//
// Request "audiopk.transfer" {gamename: "store", eventname, args}, answered with the same event
// and {eventname, ...} (or {event, id, error: {code: 2, message}}):
//   "store.list"  {}        {eventname, list: the items, tasteids: the ids on trial}
//   "store.use"   {itemid}  an owned item comes into use ("used" 1, the other owned items of its
//                           kind 0) and the trials of its kind end; refused "notowned"
//   "store.buy"   {itemid}  an item for sale ("costn" above 0) not owned becomes owned ("used"
//                           0; a rental of "expires" hours becomes its end in seconds of the
//                           desk clock); refused "owned" or "notforsale"
//   "store.taste" {itemid}  an item not owned goes on trial in place of a trial of its kind;
//                           refused "owned", or "nocard" when as many items are on trial as
//                           the user has trial cards (`cards`, when given)
// Another "gamename" or "eventname", or an unknown item: refused "unknown". The kind of an id is
// id / 10000 (integer division).
// Commands (done carries `store`: {list, tasteids, cards}):
//   {cmd: "store", list?, tasteids?, cards?}   sets the items, the trials and the trial cards
//   {cmd: "storestate"}                        only reports
'use strict';

function createStore(io) {
  // io: {send(conn, frame), now(): the desk clock in seconds}
  let list = [];
  let tasteids = [];
  let cards;
  const kind = (id) => Math.floor(id / 10000);
  const view = () => ({ list, tasteids, cards });
  const find = (id) => list.find((item) => item.id === id);

  const events = {
    'store.list': () => ({ list, tasteids }),
    'store.use': (item) => {
      if (item.used === undefined) return 'notowned';
      for (const other of list) if (other.type === item.type && other.used !== undefined) other.used = 0;
      item.used = 1;
      tasteids = tasteids.filter((t) => kind(t) !== item.type);
      return {};
    },
    'store.buy': (item) => {
      if (item.used !== undefined) return 'owned';
      if (!(item.costn > 0)) return 'notforsale';
      item.used = 0;
      if (item.expires !== -1) item.expires = io.now() + item.expires * 3600;
      return {};
    },
    'store.taste': (item) => {
      if (item.used !== undefined) return 'owned';
      const others = tasteids.filter((t) => kind(t) !== kind(item.id));
      if (cards !== undefined && others.length >= cards) return 'nocard';
      tasteids = others.concat([item.id]);
      return {};
    },
  };

  return {
    // Answers a transfer request of the store; false for every other frame.
    handle(conn, frame) {
      if (frame.event !== 'audiopk.transfer') return false;
      const p = frame.payload && typeof frame.payload === 'object' ? frame.payload : {};
      const args = p.args && typeof p.args === 'object' ? p.args : {};
      const run = p.gamename === 'store' && events[p.eventname];
      const item = p.eventname === 'store.list' ? null : find(args.itemid);
      const result = !run || (p.eventname !== 'store.list' && !item) ? 'unknown' : run(item);
      if (typeof result === 'string') {
        io.send(conn, { event: frame.event, id: frame.id, error: { code: 2, message: result } });
      } else {
        io.send(conn, { event: frame.event, id: frame.id, payload: Object.assign({ eventname: p.eventname }, result) });
      }
      return true;
    },
    // Runs a store command; undefined when it is none.
    command(c) {
      if (c.cmd === 'store') {
        if (Array.isArray(c.list)) list = c.list.map((item) => Object.assign({}, item));
        if (Array.isArray(c.tasteids)) tasteids = c.tasteids.slice();
        if (c.cards !== undefined) cards = c.cards === null ? undefined : Number(c.cards);
        return { store: view() };
      }
      if (c.cmd === 'storestate') return { store: view() };
      return undefined;
    },
  };
}

// Hangs the store off the desk of the server: its requests before the desk's, its commands
// beside the desk's.
function hook(desk, io) {
  const store = createStore({ send: io.send, now: desk.now });
  const handle = desk.handle;
  const command = desk.command;
  desk.handle = (conn, frame) => store.handle(conn, frame) || handle(conn, frame);
  desk.command = (c) => store.command(c) || command(c);
  return store;
}

module.exports = { createStore, hook };
