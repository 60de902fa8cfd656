// The Ludo match of the loopback Ludo server: whole matches played from the match event table
// with seeded dice. The test user plays one seat over its WebSocket connection; bots play the
// other seats at once, in the same pass.
//
//   const { createMatch } = require('./ludo_match');
//   const match = createMatch({ send(conn, frame) {...}, now() {...} });
//   match.start({ conn, userId, players, states, seed, dice });   // e.g. from the desk's onStart
//   match.handle(conn, frame);   // "audiopk.roll" and "audiopk.move" of the user; false for others
//   match.attach(desk, {seed, dice});   // starts after the desk's start notice (ludo_desk.js),
//                                       // whose seat records it gives "chesses" [{id, pos: -1}]
//
// Events to the user's connection, each with the next "eventcount" (1, 2, ...):
//   "audiopk.rollstart" {playerid}             a seat's turn to roll
//   "audiopk.roll"      {playerid, dice}       the roll (for the user: the answer to its request)
//   "audiopk.action"    {playerid, chesses}    the tokens that may move: [[chessid, [grid ids]]]
//   "audiopk.move"      {playerid, chessid, step, path, exp?, home?}   a move (for the user: the
//                        answer to its request); "path": the grid ids walked, -2 the goal; "home":
//                        {playerid, chessid} of a token sent back to its yard (the mover's door
//                        opens); "exp" 10 on reaching the goal
//   "audiopk.result"    {players: [{id, rank, nick, avatar, openid}], winps, states, eventtime}
//   "audiopk.face"      {playerid, faceid}          the user's face (the answer to its request)
//   "audiopk.pushprop"  {senderid, playerid, propid}  the user's prop thrown at a seated player
//                        (the answer to its request)
// Props of the script (`props`: [{propid, pos, movepos?, next?}] on the board at the start): a
// move that ends on a prop's cell takes it; the move's "props" lists what happened, first
// first, each {propid, oldpos, pos, movepos?, playerid?}. A rocket (1) flies the token on to
// `movepos` (a grid id on the mover's path, -2 the goal) and moves to `next`; a golden die (2)
// goes to the mover ("playerid") and moves to `next`; a bomb (5) sends the token home and
// leaves the board. A rocket's landing cell may hold a prop of its own, which is taken too.
// Requests of the user: "audiopk.roll" {eventcount} on its turn to roll, "audiopk.move"
// {chessid, step, eventcount} with a movable token and the rolled value. "eventcount" must be
// the last event sent; otherwise error {code: 1, message: "8"} (out of step); "notturn" when it
// is not the user's turn or the token may not move. At any time of the match: "audiopk.face"
// {faceid} and "audiopk.pushprop" {playerid, propid} (refused "noplayer" for a target that does
// not play, "badrequest" for ids that are no numbers).
//
// Rules: a 6 brings a token from the yard to the seat's start cell and gives another roll, as
// do a capture and a goal. The board: seat idx 1 to 4 starts at grid 39, 0, 13, 26 and enters
// its home column at 67, 52, 57, 62; a track position t (0 to 51) is grid (start + t) mod 52.
// With the door open ("gametype" 1 always; 2 and 3 after a capture) a token past track
// position 50 turns into its home column (positions 51 to 55) and any step past 55 reaches the
// goal; with the door shut it goes round again. A token landing on the track cell of another
// seat's token sends that token home. The match ends when the winners (all four tokens home
// for "gametype" 1 and 2, one token for 3) number the players ("gamemode" 1: 2, 2: 4) less one.
// Dice: the values of `dice` first, then a seeded generator.
'use strict';

const START = { 1: 39, 2: 0, 3: 13, 4: 26 };
const HOME = { 1: 67, 2: 52, 3: 57, 4: 62 };
const MAX_TURNS = 10000;

function generator(seed) {
  let a = (seed >>> 0) || 1;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function createMatch(io) {
  let m = null;

  const emit = (event, payload, id) => {
    payload.eventcount = ++m.eventcount;
    if (io.now) payload.servertimestamp = io.now();
    io.send(m.conn, { event, id: id || 0, payload });
  };
  const refuse = (conn, frame, message) =>
    io.send(conn, { event: frame.event, id: frame.id, error: { code: 1, message } });
  const cell = (seat, t) => (START[seat.idx] + t) % 52;
  const doorOpen = (seat) => m.gametype === 1 || seat.door;

  // The walk of one token: {path, to} or null when it may not move.
  function walk(seat, token, n) {
    const at = token.at;
    if (at.where === 'goal') return null;
    if (at.where === 'yard') return n === 6 ? { path: [cell(seat, 0)], to: { where: 'track', t: 0 } } : null;
    const path = [];
    let pos = at.where === 'home' ? 51 + at.h : at.t;
    const lane = at.where === 'home' || (doorOpen(seat) && at.t <= 50);
    for (let s = 1; s <= n; ++s) {
      if (!lane) {
        pos = (pos + 1) % 52;
        path.push(cell(seat, pos));
      } else if (pos + 1 > 55) {
        path.push(-2);
        return { path, to: { where: 'goal' } };
      } else {
        pos += 1;
        path.push(pos <= 50 ? cell(seat, pos) : HOME[seat.idx] + pos - 51);
      }
    }
    if (lane && pos > 50) return { path, to: { where: 'home', h: pos - 51 } };
    return { path, to: { where: 'track', t: pos } };
  }

  const movable = (seat, n) => seat.tokens.filter((tk) => walk(seat, tk, n));
  const won = (seat) => (m.gametype === 3 ? seat.tokens.some((t) => t.at.where === 'goal')
                                          : seat.tokens.every((t) => t.at.where === 'goal'));
  const need = () => (m.gamemode === 2 ? 4 : 2) - 1;

  function beginTurn(seat) {
    m.turn = seat;
    m.phase = 'roll';
    m.dice = 0;
    emit('audiopk.rollstart', { playerid: seat.id });
  }

  function nextSeat(seat) {
    const order = m.seats;
    let i = order.indexOf(seat);
    for (let k = 0; k < order.length; ++k) {
      i = (i + 1) % order.length;
      if (!m.finished.includes(order[i])) return order[i];
    }
    return null;
  }

  function roll(seat, id) {
    const n = m.script.length ? m.script.shift() : 1 + Math.floor(m.random() * 6);
    m.dice = n;
    emit('audiopk.roll', { playerid: seat.id, dice: n }, id);
    const tokens = movable(seat, n);
    if (!tokens.length) return afterMove(seat, false);
    m.phase = 'move';
    emit('audiopk.action', { playerid: seat.id, chesses: tokens.map((t) => [t.id, walk(seat, t, n).path]) });
    return true;
  }

  function move(seat, token, id) {
    const n = m.dice;
    const w = walk(seat, token, n);
    token.at = w.to;
    const payload = { playerid: seat.id, chessid: token.id, step: n, path: w.path };
    let again = n === 6;
    const taken = w.to.where === 'track' ? takeProps(seat, token, cell(seat, w.to.t)) : [];
    if (taken.length) payload.props = taken;
    if (w.to.where === 'goal' || token.at.where === 'goal') {
      payload.exp = 10;
      again = true;
      if (won(seat) && !m.finished.includes(seat)) m.finished.push(seat);
    } else if (token.at.where === 'track') {
      const grid = cell(seat, token.at.t);
      for (const other of m.seats) {
        if (other === seat) continue;
        const victim = other.tokens.find((t) => t.at.where === 'track' && cell(other, t.at.t) === grid);
        if (!victim) continue;
        victim.at = { where: 'yard' };
        seat.door = true;
        payload.home = { playerid: other.id, chessid: victim.id };
        again = true;
        break;
      }
    }
    emit('audiopk.move', payload, id);
    afterMove(seat, again);
  }

  // The props on the cell the token ended on, in the order they lie there.
  function takeProps(seat, token, grid) {
    const taken = [];
    for (let k = 0; k < 8; ++k) {
      const prop = m.props.find((p) => p.pos === grid);
      if (!prop) break;
      const record = { propid: prop.propid, oldpos: grid, pos: prop.next === undefined ? grid : prop.next };
      if (prop.propid === 1) {
        record.movepos = prop.movepos;
        if (prop.movepos === -2) {
          token.at = { where: 'goal' };
        } else {
          const t = [...Array(52).keys()].find((i) => cell(seat, i) === prop.movepos);
          if (t !== undefined) token.at = { where: 'track', t };
        }
      } else if (prop.propid === 2) {
        record.playerid = seat.id;
      } else if (prop.propid === 5) {
        token.at = { where: 'yard' };
      }
      taken.push(record);
      if (prop.propid === 5 || prop.propid === 3 || prop.propid === 4) {
        m.props.splice(m.props.indexOf(prop), 1);
      } else {
        prop.pos = record.pos;
        delete prop.next;
      }
      if (prop.propid !== 1 || token.at.where !== 'track') break;
      grid = cell(seat, token.at.t);
    }
    return taken;
  }

  function finish() {
    m.phase = 'over';
    const progress = (s) => s.tokens.reduce((sum, t) => sum + (t.at.where === 'goal' ? 60 : t.at.where === 'home'
      ? 51 + t.at.h : t.at.where === 'track' ? t.at.t : -1), 0);
    const rest = m.seats.filter((s) => !m.finished.includes(s)).sort((a, b) => progress(b) - progress(a));
    const ranked = m.finished.concat(rest);
    const players = ranked.map((s, i) => ({ id: s.id, rank: i + 1, nick: s.nick, avatar: s.avatar, openid: s.openid }));
    const pot = (m.states.cost || 0) * m.seats.length;
    const wingold2 = m.seats.length > 2 ? [Math.floor(pot * 0.6), Math.floor(pot * 0.3)] : [Math.floor(pot * 0.9)];
    m.states.wingold2 = wingold2;
    const winps = ranked.slice(0, wingold2.length).map((s) => s.id);
    emit('audiopk.result', { players, winps, states: m.states, eventtime: (io.now ? io.now() : Math.floor(Date.now() / 1000)) + 5 });
    for (const listener of m.onEnd) listener(m);
  }

  // After a roll without a move or after a move: the end, another roll or the next seat.
  function afterMove(seat, again) {
    if (m.finished.length >= need()) return finish();
    const next = again && !m.finished.includes(seat) ? seat : nextSeat(seat);
    if (!next) return finish();
    beginTurn(next);
    return true;
  }

  // Bots act until it is the user's turn or the match is over.
  function runBots() {
    while (m && m.phase !== 'over' && m.turn.id !== m.userId) {
      if (++m.turns > MAX_TURNS) return finish();
      if (m.phase === 'roll') {
        roll(m.turn);
      } else {
        const seat = m.turn;
        move(seat, movable(seat, m.dice)[0]);
      }
    }
    return undefined;
  }

  const api = {
    onEnd: [],
    state: () => m,
    start(o) {
      const states = Object.assign({}, o.states || {});
      m = {
        conn: o.conn,
        userId: o.userId,
        states,
        gametype: states.gametype || 1,
        gamemode: states.gamemode || (o.players.length > 2 ? 2 : 1),
        eventcount: 0,
        random: generator(o.seed === undefined ? 1 : o.seed),
        script: (o.dice || []).slice(),
        props: (o.props || []).map((p) => Object.assign({}, p)),
        seats: o.players.slice().sort((a, b) => a.idx - b.idx).map((p) => ({
          id: p.id, idx: p.idx, nick: p.nick, avatar: p.avatar, openid: p.openid, door: false,
          tokens: [1, 2, 3, 4].map((id) => ({ id, at: { where: 'yard' } })),
        })),
        finished: [],
        turns: 0,
        onEnd: api.onEnd,
      };
      beginTurn(m.seats[0]);
      runBots();
    },
    // The user's roll, move, face and prop requests; false for every other frame or without a
    // match.
    handle(conn, frame) {
      if (!m || m.phase === 'over') return false;
      const p = frame.payload && typeof frame.payload === 'object' ? frame.payload : {};
      if (frame.event === 'audiopk.face' || frame.event === 'audiopk.pushprop') {
        m.conn = conn;
        const number = (v) => typeof v === 'number' && Number.isInteger(v);
        if (frame.event === 'audiopk.face') {
          if (!number(p.faceid)) return refuse(conn, frame, 'badrequest'), true;
          emit('audiopk.face', { playerid: m.userId, faceid: p.faceid }, frame.id);
          return true;
        }
        if (!number(p.playerid) || !number(p.propid)) return refuse(conn, frame, 'badrequest'), true;
        if (!m.seats.some((s) => s.id === p.playerid)) return refuse(conn, frame, 'noplayer'), true;
        emit('audiopk.pushprop', { senderid: m.userId, playerid: p.playerid, propid: p.propid }, frame.id);
        return true;
      }
      if (frame.event !== 'audiopk.roll' && frame.event !== 'audiopk.move') return false;
      m.conn = conn;
      if (p.eventcount !== m.eventcount) return refuse(conn, frame, '8'), true;
      const mine = m.turn.id === m.userId;
      if (frame.event === 'audiopk.roll') {
        if (!mine || m.phase !== 'roll') return refuse(conn, frame, 'notturn'), true;
        roll(m.turn, frame.id);
      } else {
        const token = mine && m.phase === 'move' ? m.turn.tokens.find((t) => t.id === p.chessid) : null;
        if (!token || p.step !== m.dice || !walk(m.turn, token, m.dice)) return refuse(conn, frame, 'notturn'), true;
        move(m.turn, token, frame.id);
      }
      runBots();
      return true;
    },
    // Starts right after the desk's start notice, with the given seed and dice; with
    // `later(start)` given, that decides when instead.
    attach(desk, options, later) {
      desk.onStart.push(({ desk: d, conn, payload }) => {
        // Every seat's record in the start notice carries its tokens, all in the yard (grid -1).
        for (const p of payload.players) p.chesses = [1, 2, 3, 4].map((id) => ({ id, pos: -1 }));
        const o = Object.assign({ conn, userId: d.user.id, players: payload.players, states: payload.states }, options || {});
        if (later) return later(() => api.start(o));
        return setImmediate(() => api.start(o));  // after the start notice itself
      });
    },
  };
  return api;
}

// Hangs the match off the desk of the server (ludo_desk.js): the match starts after the desk's
// start notice, the user's roll and move requests go to it before the desk, and two commands
// join the desk's: {cmd: "match", seed?, dice?, props?, delay?} sets the seed, dice and board
// props of the next match and how long after the start notice its first turn comes, in seconds
// of the desk clock (0: at once; a client needs the time to open its match screen), and
// {cmd: "matchstate"} reports it; both are done with `match`: {phase, turn, eventcount, seats,
// props}.
// When the match ends the desk no longer runs one. One line in the server:
//   require('./ludo_match').hook(desk, io);   // io: the desk's own {send, latest}
function hook(desk, io) {
  const match = createMatch({ send: io.send, now: desk.now });
  const options = { seed: 1, dice: [], props: [] };
  let delay = 0;
  let pending = null;  // {at, start}: a match whose first turn waits for the desk clock
  const due = () => {
    if (pending && desk.now() >= pending.at) {
      const { start } = pending;
      pending = null;
      start();
    }
  };
  match.attach(desk, options, (start) => {
    if (delay <= 0) return setImmediate(start);
    pending = { at: desk.now() + delay, start };
    return undefined;
  });
  const tick = desk.tick;
  desk.tick = () => {
    tick();
    due();
  };
  match.onEnd.push(() => {
    const d = desk.state();
    if (d) d.running = false;
  });
  const view = () => {
    const m = match.state();
    return m ? {
      phase: m.phase, turn: m.turn ? m.turn.id : 0, eventcount: m.eventcount,
      seats: m.seats.map((s) => ({ id: s.id, idx: s.idx, door: s.door, tokens: s.tokens.map((t) => t.at) })),
      props: m.props.map((p) => ({ propid: p.propid, pos: p.pos })),
    } : null;
  };
  const handle = desk.handle;
  const command = desk.command;
  desk.handle = (conn, frame) => match.handle(conn, frame) || handle(conn, frame);
  desk.command = (c) => {
    if (c.cmd === 'match') {
      if (c.seed !== undefined) options.seed = Number(c.seed) || 0;
      if (Array.isArray(c.dice)) options.dice = c.dice.slice();
      if (Array.isArray(c.props)) options.props = c.props.slice();
      if (c.delay !== undefined) delay = Number(c.delay) || 0;
      return { match: view() };
    }
    if (c.cmd === 'matchstate') return { match: view() };
    const result = command(c);
    if (pending) setImmediate(due);  // after the command's own notices
    return result;
  };
  return match;
}

module.exports = { createMatch, hook };
