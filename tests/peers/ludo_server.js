// The Ludo game server on loopback, for the tests: JSON event frames {"event", "id", "payload"}
// over WebSocket (the `ws` package). It prints one JSON line per event and takes one JSON
// command per line on its standard input; it exits when its input ends.
//
//   node ludo_server.js [--demo ...]
//
// --demo: the demo's match, set up at start (ludo_demo.js, which lists its own options).
//
// Events:   {ev: "ready", ws: port, http: port}   listening on 127.0.0.1 (WebSocket, HTTP)
//           {ev: "connection", conn}
//           {ev: "frame", conn, frame}      every client text frame, parsed (text: the raw text
//                                           when it is not JSON)
//           {ev: "close", conn, code}
//           {ev: "done", cmd}               a command was carried out
// Answers:  "ping" is answered with its "pingtime" and a "servertimestamp" (whole seconds);
//           other requests only as scripted by "answer".
// Connections the test did not make are logged on standard error and closed at once.
// Commands (conn: the connection, the test's latest one when left out):
//           {cmd: "push", conn, frame | text | fill}   one text frame: the JSON text of
//                 `frame`, the raw `text`, or `fill` bytes of "x"
//           {cmd: "answer", event, payload?, error?}   answers the next request of that event
//                 with {event, id: its id, payload} or {event, id, error}
//           {cmd: "script", conn, frames}   a match script: the frames pushed in order (with
//                 their "eventcount", duplicates and gaps as given); done after the last
//           {cmd: "silent", on}   while on, nothing is answered (pings neither)
//           {cmd: "close", conn, code, reason?}   a closing handshake with that code
//           {cmd: "drop", conn}   the TCP connection is destroyed without a close
//           {cmd: "urldecode", texts}   done carries `decoded`: each text read as a form
//                 value by URLSearchParams
// The desk:  the voice room's desk (ludo_desk.js) answers the desk requests of the client while
//           one is open; its commands ("desk", "bot", "clock", "deskstate") are listed there.
//           "ping" answers carry the desk clock. The match (ludo_match.js) and the store
//           (ludo_store.js, "audiopk.transfer") hang off it with their own commands.
// HTTP:     every request is printed as {ev: "http", method, path, headers, body, form}, form
//           the body as Node's URLSearchParams reads it (an object of its fields), and
//           answered by the first script for its path (404 without one):
//           {cmd: "http", path, body?, fill?, status?, hang?}   answers the next request of
//                 that path with `body` (JSON text of a value, or a text as it is), `fill` bytes
//                 of "x", status `status` (200), or never (hang)
//           {cmd: "release", path, body?, status?}   answers the oldest request of that path
//                 held by a hang script; done carries `released` (false when none was held)
'use strict';
const http = require('http');
const readline = require('readline');
const { WebSocketServer } = require('ws');
const { createDesk } = require('./ludo_desk');
const { admit } = require('./peer_io');

const demo = process.argv.includes('--demo');
// In the demo mode only the ports line and the demo's own lines are printed.
const print = (o) => process.stdout.write(JSON.stringify(o) + '\n');
const out = (o) => (!demo || o.ev === 'ready' ? print(o) : undefined);
const conns = new Map();
const answers = new Map();  // event -> list of scripted answers, first first
let latest = 0;
let silent = false;

const deskIo = {
  send: (conn, frame) => {
    const ws = conns.get(conn);
    if (ws) ws.send(JSON.stringify(frame));
  },
  latest: () => latest,
};
const desk = createDesk(deskIo);
// The match plays on the desk once it starts (ludo_match.js).
const match = require('./ludo_match').hook(desk, deskIo);
// The skin shop's store answers its transfer requests (ludo_store.js).
require('./ludo_store').hook(desk, deskIo);
// The desk's countdown passes with real time too, not only with "clock".
setInterval(desk.tick, 200).unref();

const httpScripts = new Map();  // path -> list of scripted answers, first first
const standing = new Map();  // event -> payload answering every request once no script waits
const standingHttp = new Map();  // path -> (form) => answer, once no script waits
const held = new Map();  // path -> responses held by hang scripts, oldest first
const httpServer = http.createServer((req, res) => {
  const chunks = [];
  req.on('data', (c) => chunks.push(c));
  req.on('end', () => {
    const body = Buffer.concat(chunks).toString('utf8');
    const path = req.url;
    out({ ev: 'http', method: req.method, path, headers: req.headers, body,
          form: Object.fromEntries(new URLSearchParams(body)) });
    const list = httpScripts.get(path);
    const a = list && list.length ? list.shift()
      : standingHttp.has(path) ? standingHttp.get(path)(Object.fromEntries(new URLSearchParams(body))) : null;
    if (!a) {
      res.writeHead(404);
      return res.end();
    }
    if (a.hang) {
      if (!held.has(path)) held.set(path, []);
      held.get(path).push(res);
      return;
    }
    answerHttp(res, a);
  });
});

function answerHttp(res, a) {
  const text = a.fill !== undefined ? 'x'.repeat(a.fill)
    : typeof a.body === 'string' ? a.body : a.body === undefined ? '' : JSON.stringify(a.body);
  res.writeHead(a.status || 200, { 'Content-Type': 'application/json' });
  res.end(text);
}

httpServer.on('connection', (socket) => admit(socket, 'ludo_server http'));
// The game server's own HTTP server, so that a connection is admitted before its upgrade.
const wsHttp = http.createServer();
wsHttp.on('connection', (socket) => admit(socket, 'ludo_server'));
const wss = new WebSocketServer({ server: wsHttp, maxPayload: 64 * 1024 * 1024 });
wsHttp.listen(0, '127.0.0.1');
wss.on('listening', () => {
  httpServer.listen(0, '127.0.0.1', () => out({ ev: 'ready', ws: wss.address().port, http: httpServer.address().port }));
});
wss.on('connection', (ws) => {
  const conn = ++latest;
  conns.set(conn, ws);
  out({ ev: 'connection', conn });
  ws.on('message', (data, isBinary) => {
    const text = data.toString('utf8');
    let frame;
    try {
      frame = JSON.parse(text);
    } catch (e) {
      out({ ev: 'frame', conn, frame: null, text });
      return;
    }
    out({ ev: 'frame', conn, frame, binary: isBinary });
    if (silent || frame === null || typeof frame !== 'object') return;
    if (frame.event === 'ping') {
      const payload = frame.payload || {};
      const answer = { pingtime: payload.pingtime, servertimestamp: desk.now() };
      ws.send(JSON.stringify({ event: 'ping', id: frame.id, payload: answer }));
      return;
    }
    const list = answers.get(frame.event);
    if ((!list || list.length === 0) && !standing.has(frame.event)) {
      desk.handle(conn, frame);
      return;
    }
    const a = list && list.length ? list.shift() : { payload: standing.get(frame.event) };
    const reply = { event: frame.event, id: frame.id };
    if (a.payload !== undefined) reply.payload = a.payload;
    if (a.error !== undefined) reply.error = a.error;
    ws.send(JSON.stringify(reply));
  });
  ws.on('error', () => {});
  ws.on('close', (code) => {
    conns.delete(conn);
    out({ ev: 'close', conn, code });
  });
});

function command(c) {
  const ws = conns.get(c.conn || latest);
  switch (c.cmd) {
    case 'push': {
      if (!ws) return out({ ev: 'done', cmd: c.cmd, error: 'no connection' });
      const text = c.frame !== undefined ? JSON.stringify(c.frame) : c.text !== undefined ? c.text : 'x'.repeat(c.fill);
      return ws.send(text, () => out({ ev: 'done', cmd: c.cmd }));
    }
    case 'script': {
      if (!ws) return out({ ev: 'done', cmd: c.cmd, error: 'no connection' });
      const frames = c.frames || [];
      frames.forEach((f, i) => ws.send(JSON.stringify(f), () => {
        if (i === frames.length - 1) out({ ev: 'done', cmd: c.cmd });
      }));
      if (frames.length === 0) out({ ev: 'done', cmd: c.cmd });
      return undefined;
    }
    case 'answer': {
      if (!answers.has(c.event)) answers.set(c.event, []);
      answers.get(c.event).push(c);
      return out({ ev: 'done', cmd: c.cmd });
    }
    case 'http': {
      if (!httpScripts.has(c.path)) httpScripts.set(c.path, []);
      httpScripts.get(c.path).push(c);
      return out({ ev: 'done', cmd: c.cmd });
    }
    case 'release': {
      const list = held.get(c.path);
      const res = list && list.shift();
      if (res) answerHttp(res, c);
      return out({ ev: 'done', cmd: c.cmd, released: !!res });
    }
    case 'urldecode':
      return out({ ev: 'done', cmd: c.cmd, decoded: c.texts.map((t) => new URLSearchParams('v=' + t).get('v')) });
    case 'silent':
      silent = !!c.on;
      return out({ ev: 'done', cmd: c.cmd });
    case 'close':
      if (!ws) return out({ ev: 'done', cmd: c.cmd, error: 'no connection' });
      ws.close(c.code, c.reason || '');
      return out({ ev: 'done', cmd: c.cmd });
    case 'drop':
      if (!ws) return out({ ev: 'done', cmd: c.cmd, error: 'no connection' });
      ws.terminate();
      return out({ ev: 'done', cmd: c.cmd });
    default: {
      let result;
      try {
        result = desk.command(c);
      } catch (e) {
        return out({ ev: 'done', cmd: c.cmd, error: e.message });
      }
      if (result === undefined) return out({ ev: 'done', cmd: c.cmd, error: 'unknown command' });
      return out(Object.assign({ ev: 'done', cmd: c.cmd }, result));
    }
  }
}

let summary = null;
if (demo) {
  summary = require('./ludo_demo').setUp({
    command: (c) => desk.command(c),
    answer: (event, payload) => standing.set(event, payload),
    http: (path, reply) => standingHttp.set(path, reply),
    desk, match, write: print,
  }, process.argv);
}

const rl = readline.createInterface({ input: process.stdin });
rl.on('line', (line) => {
  if (line.trim()) command(JSON.parse(line));
});
rl.on('close', () => {
  if (summary) process.stderr.write(summary() + '\n');
  for (const ws of conns.values()) ws.terminate();
  httpServer.closeAllConnections();
  process.exit(0);
});
