// The Ludo game server on loopback, for the tests: JSON event frames {"event", "id", "payload"}
// over WebSocket (the `ws` package). It prints one JSON line per event and takes one JSON
// command per line on its standard input; it exits when its input ends.
//
//   node ludo_server.js
//
// Events:   {ev: "ready", ws: port}        listening on 127.0.0.1:port
//           {ev: "connection", conn}
//           {ev: "frame", conn, frame}      every client text frame, parsed (text: the raw text
//                                           when it is not JSON)
//           {ev: "close", conn, code}
//           {ev: "done", cmd}               a command was carried out
// Answers:  "ping" is answered with its "pingtime" and a "servertimestamp" (whole seconds);
//           other requests only as scripted by "answer".
// Commands (conn: the connection, the latest one when left out):
//           {cmd: "push", conn, frame | text | fill}   one text frame: the JSON text of
//                 `frame`, the raw `text`, or `fill` bytes of "x"
//           {cmd: "answer", event, payload?, error?}   answers the next request of that event
//                 with {event, id: its id, payload} or {event, id, error}
//           {cmd: "silent", on}   while on, nothing is answered (pings neither)
//           {cmd: "close", conn, code, reason?}   a closing handshake with that code
//           {cmd: "drop", conn}   the TCP connection is destroyed without a close
'use strict';
const readline = require('readline');
const { WebSocketServer } = require('ws');

const out = (o) => process.stdout.write(JSON.stringify(o) + '\n');
const conns = new Map();
const answers = new Map();  // event -> list of scripted answers, first first
let latest = 0;
let silent = false;

const wss = new WebSocketServer({ host: '127.0.0.1', port: 0, maxPayload: 64 * 1024 * 1024 });
wss.on('listening', () => out({ ev: 'ready', ws: wss.address().port }));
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
      const answer = { pingtime: payload.pingtime, servertimestamp: Math.floor(Date.now() / 1000) };
      ws.send(JSON.stringify({ event: 'ping', id: frame.id, payload: answer }));
      return;
    }
    const list = answers.get(frame.event);
    if (!list || list.length === 0) return;
    const a = list.shift();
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
    case 'answer': {
      if (!answers.has(c.event)) answers.set(c.event, []);
      answers.get(c.event).push(c);
      return out({ ev: 'done', cmd: c.cmd });
    }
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
    default:
      return out({ ev: 'done', cmd: c.cmd, error: 'unknown command' });
  }
}

const rl = readline.createInterface({ input: process.stdin });
rl.on('line', (line) => {
  if (line.trim()) command(JSON.parse(line));
});
rl.on('close', () => {
  for (const ws of conns.values()) ws.terminate();
  process.exit(0);
});
