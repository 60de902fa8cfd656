// The room mode of liveroom_server.js: a live room for one streamer, as the live-room game
// server keeps it, for the module tests and the demo.
//
//   node liveroom_server.js --room [--login-code CODE] [--user ID] [--room-id ID]
//                           [--stage CHAPTER-LEVEL] [--close-after FRAMES] [--board CODE]
//                           [--start-error CODE]
//
// HTTP:   POST /user/sign/verifyopenid.json with the form {code, app}: the host's login code
//         (default "demo-login-code") gives {token}; any other code the error {code: 1}.
// Socket: "lobby.signin" with that token: the streamer (user id --user, default 7001) in room
//         --room-id (default "demo-room"); "signin" for that room; "pkgame.watchjoin": state 2
//         (the room waits for its start), the streamer as the room's creator; "pkgame.start":
//         answered, then the notice "pkgame.startgame" whose states are the request's, or the
//         stage of --stage, with the room, creator and seed; "pkgame.ready": idx 0 (no frame
//         yet); "ping"; "q": empty lists; "f": decoded and answered. Any other request gets the
//         error {code: 404}.
// Switches (what a test needs of a server that misbehaves): --close-after N ends the
//         connection after the N-th state frame; --board CODE sends the notice "board" with
//         that code after the first state frame; --start-error CODE answers the first
//         "pkgame.start" with that error code (the next one is answered).
//
// On standard output, beside liveroom_server.js's events: {ev: "room", what, ...} for each
// step of the room (verify, signed-in, joined, started, start-refused, ready, closed, board,
// p4), and at the end
// {ev: "summary", ...}. On standard error one line per event: each request with its
// members, each state frame's captain position and enemy hit points, every frame command,
// and the summary.
'use strict';
const crypto = require('crypto');
const { out } = require('./peer_io');

function option(argv, name, fallback) {
  const i = argv.indexOf(name);
  return i >= 0 && i + 1 < argv.length ? argv[i + 1] : fallback;
}

const say = (line) => process.stderr.write('liveroom: ' + line + '\n');

function create(argv, io) {
  const loginCode = option(argv, '--login-code', 'demo-login-code');
  const userId = Number(option(argv, '--user', '7001'));
  const roomId = option(argv, '--room-id', 'demo-room');
  const stage = option(argv, '--stage', '');
  const closeAfter = Number(option(argv, '--close-after', '0'));
  const boardCode = option(argv, '--board', '');
  let startError = option(argv, '--start-error', '');
  const token = crypto.randomBytes(12).toString('hex');
  const seed = 5;
  const user = { id: userId, nick: 'streamer', avatar: '', openid: 'demo-open-id', sex: '0', gold: 100, roomcard: 0,
                 gamelv: 1, gameexp: 0, gamecoin: 0 };

  const record = { requests: [], frames: [], kills: {}, hits: 0, p4: [], lv: [], signedIn: false, closed: false };
  let states = null;

  function step(what, extra) {
    out({ ev: 'room', what, ...(extra || {}) });
  }

  // The HTTP sign-in; other paths are left to the scripted routes.
  function http(path, form) {
    if (path !== '/user/sign/verifyopenid.json') return null;
    record.requests.push('http ' + path);
    const good = form.code === loginCode && typeof form.app === 'string' && form.app !== '';
    say('http ' + path + ' code ' + (form.code === loginCode ? 'the login code' : 'wrong') + ' app ' + form.app);
    step('verify', { good, token });  // for the tests, which look for it in the module's log
    return { status: 200, body: JSON.stringify(good ? { token } : { error: { code: 1, message: 'bad login code' } }) };
  }

  function roomStates(base) {
    const s = { leader: 1, chapter: 1, chapterLv: 1, paths: [], ...(base || {}) };
    if (stage) {
      const [chapter, level] = stage.split('-').map(Number);
      s.chapter = chapter;
      s.chapterLv = level;
    }
    return { ...s, roomid: roomId, creator: userId, randomseed: seed, openid: user.openid };
  }

  // A state frame: its captain, enemies and commands, on standard error and in the record.
  function stateFrame(payload, cmds) {
    let f;
    try {
      f = JSON.parse(payload);
    } catch (e) {
      say('f: not JSON');
      return;
    }
    const s = f.s || {};
    const captain = (s.c && s.c.p) || '';
    const enemies = ((s.s && s.s.i) || []).map((e) => e.id + ':' + e.hp);
    const forced = (cmds || []).some((c) => ['p4', 'p5', 'p6', 'p7'].includes(c.c) ||
                                            (c.c === 'p3' && c.values && c.values.action === 1));
    record.frames.push({ fidx: f.fidx, captain, hp: ((s.s && s.s.i) || []).reduce((a, e) => a + Number(e.hp), 0),
                         forced });
    say('f ' + f.fidx + ' captain (' + captain + ') enemies [' + enemies.join(' ') + ']');
    for (const c of cmds || []) {
      say('  ' + c.c + ' ' + (c.values ? JSON.stringify(c.values) : c.error));
      if (!c.values) continue;
      if (c.c === 'p2' && c.values.type === 1 && c.values.action === 1) {
        record.kills[c.values.id] = (record.kills[c.values.id] || 0) + 1;
      }
      if (c.c === 'p5' && c.values.action === 0) record.hits++;
      if (c.c === 'p4') {
        record.p4.push(c.values);
        step('p4', c.values);
      }
      if (c.c === 'lv') record.lv.push(c.values.chapterLv);
    }
  }

  function onFrame(conn, socket, frame, cmds) {
    let payload = {};
    try {
      payload = JSON.parse(frame.payload || '{}');
    } catch (e) {
      say(frame.event + ': not JSON');
    }
    record.requests.push(frame.event);
    const reply = (answer) => io.answer(socket, frame, answer);
    const fail = (code, message) => reply({ error: { code, message } });
    switch (frame.event) {
      case 'lobby.signin':
        say('lobby.signin ' + JSON.stringify({ ...payload, token: payload.token === token ? '(the token)' : '(wrong)' }));
        if (payload.token !== token) return fail(3, 'bad token');
        record.signedIn = true;
        step('signed-in');
        return reply({ payload: { user, props: [], infos: { gameid: 'pkgame', roomid: roomId, openid: user.openid },
                                  gameData: { items: [], gameCfg: { limitMonster: 5, limitItem: 5 } } } });
      case 'signin':
        say('signin ' + JSON.stringify(payload));
        if (payload.roomid !== roomId) return fail(4, 'no such room');
        return reply({ payload: {} });
      case 'pkgame.watchjoin':
        say('pkgame.watchjoin ' + JSON.stringify(payload));
        step('joined');
        return reply({ payload: { state: 2, players: [user], states: roomStates() } });
      case 'pkgame.start': {
        say('pkgame.start ' + JSON.stringify(payload));
        if (startError) {
          const code = Number(startError);
          startError = '';
          step('start-refused', { code });
          return fail(code, 'start refused');
        }
        states = roomStates(payload.states);
        reply({ payload: {} });
        io.notice(socket, 'pkgame.startgame', { result: 0, players: [user], states });
        step('started', { states });
        return undefined;
      }
      case 'pkgame.ready':
        say('pkgame.ready');
        step('ready');
        return reply({ payload: { idx: 0 } });
      case 'ping':
        return reply({ payload: { servertimestamp: Math.floor(Date.now() / 1000) } });
      case 'q':
        return reply({ payload: { ques: { monsters: [], mapitems: [], agilitys: [], attacks: [], damages: [] }, length: 0 } });
      case 'f': {
        stateFrame(frame.payload, cmds);
        reply({ payload: {} });
        const n = record.frames.length;
        if (boardCode && n === 1) {
          io.notice(socket, 'board', { type: 0, msg: '', code: Number(boardCode) });
          step('board', { code: Number(boardCode) });
        }
        if (closeAfter && n === closeAfter && !record.closed) {
          record.closed = true;
          step('closed');
          socket.end();
        }
        return undefined;
      }
      default:
        say(frame.event + ' ' + JSON.stringify(payload) + ' (not served)');
        return fail(404, 'not served');
    }
  }

  // What the room saw, at the end: requests in order (pings, queries and frames counted
  // apart), the frames, the kills and the report.
  function summary() {
    const counted = { ping: 0, q: 0, f: 0 };
    const order = [];
    for (const r of record.requests) {
      if (r in counted) counted[r]++;
      else order.push(r);
    }
    const twice = Object.entries(record.kills).filter(([, n]) => n > 1).map(([id]) => Number(id));
    const s = { ev: 'summary', requests: order, pings: counted.ping, queries: counted.q, frames: record.frames,
                kills: Object.keys(record.kills).length, killedTwice: twice, hits: record.hits, p4: record.p4,
                lv: record.lv };
    out(s);
    say('summary: ' + order.join(', ') + '; ' + counted.f + ' state frames, ' + counted.q + ' queries, ' +
        counted.ping + ' pings; ' + s.kills + ' kills' + (twice.length ? ' (reported twice: ' + twice.join(' ') + ')' : '') +
        ', ' + s.hits + ' hits; p4 ' + JSON.stringify(record.p4));
  }

  return { http, onFrame, summary };
}

module.exports = { create };
