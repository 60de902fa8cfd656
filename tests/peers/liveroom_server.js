// The shooter's live-room game server on loopback, for the tests: it reads the client's
// request frames and writes server frames, both as the live-room frame tables give them, with
// Node's own zlib. It prints one JSON line per event and takes one JSON command per line on its
// standard input; it exits when its input ends.
//
//   node liveroom_server.js
//
// Client frames:  [length u16 BE = N + 4][flag][sequence i32 BE][packed request bytes 0 .. N-2]
//   packed request: [K][event, K bytes][id i32 BE][P u16 BE][payload, P bytes][flag]
//   flag 0x80: the payload is JSON text; 0x82: a zlib stream of it.
// Server frames:  [length u16 BE = B][body, B bytes]
//   body: [flag][sequence, 4 bytes][2 bytes][payload]; flag 2: a zlib stream, else plain text.
//
// Events:   {ev: "listening", port}
//           {ev: "connection", conn}
//           {ev: "frame", conn, length, flag, seq, event, id, size, compressed, payload}
//                 one per client frame, in order: length is the length field, size the payload's
//                 bytes on the wire, payload its text (inflated when compressed)
//                 ("f" frames also carry cmds: each frame command with its values named
//                 by the frame-command table, see frameCommands)
//           {ev: "bad", conn, reason}   a client frame that does not follow the table; the
//                 connection is dropped
//           {ev: "close", conn, frames}
//           {ev: "done", cmd, conn}     a command's bytes were handed to the socket
// Connections the test did not make are logged on standard error and closed at once.
// Commands (conn: the connection, the test's latest one when left out):
//           {cmd: "send", conn, messages: [M], pieces?}  server frames, written in one write,
//                 or cut into pieces a few ms apart: pieces "bytes" (every byte alone) or a
//                 list of offsets. M is one of
//                   {json: value | text: "..." | hex: "..." | repeat: [text, count],
//                    flag?: 0x80, zip?: flag == 2, seq?: 0}
//                 (the payload; zip deflates it, at level 9 unless `level` says otherwise), or
//                   {body: "hex"}   a whole body as given
//           {cmd: "script", answers: {event: A}, clear?}   answers each later client frame of
//                 that event (clear: forget the earlier table first) with the JSON message
//                   {id, event, payload: {...A.payload, error: A.payloadError}, error: A.error}
//                 (members left out when A lacks them), A.times copies of it (duplicates)
//           {cmd: "silent", on}        while on, no client frame is answered (a silent server)
//           {cmd: "write", conn, hex}   raw bytes in one write
//           {cmd: "end", conn}          an orderly close
//           {cmd: "reset", conn}        a connection reset
//
// With --room it plays a live room for one streamer (liveroom_room.js tells how): it
// answers the requests itself, serves the HTTP sign-in, and prints its first line with both
// ports, {ev: "listening", port, socket, http}.
//
// With --http it also serves the live-room HTTP API on a second loopback port:
//           {ev: "http-listening", port}
//           {ev: "http", method, path, contentType, body, form}   one per request, the form as
//                 Node's querystring reads the body
//           {cmd: "http", path, status?, message?, body?, bare?, hang?, file?, fill?, contentType?}
//                 how later requests to that path are answered (default 404): bare writes a
//                 status line without a reason phrase, hang never answers; the body is `body`,
//                 else the bytes of `file`, else `fill` bytes of "x"; contentType defaults to
//                 application/json
'use strict';
const fs = require('fs');
const http = require('http');
const net = require('net');
const querystring = require('querystring');
const zlib = require('zlib');

const { out, everyByte, writePieces, followClose, serveCommands, admit } = require('./peer_io');
const conns = new Map();
let latest = 0;

class BadFrame extends Error {}

// Reads one client frame of `frame` (the bytes after the length field).
function decodeClientFrame(length, frame) {
  if (length < 5) throw new BadFrame('length ' + length + ' leaves no room for the flag and sequence');
  const flag = frame[0];
  const seq = frame.readInt32BE(1);
  const packed = Buffer.concat([frame.subarray(5), Buffer.from([flag])]);  // N bytes
  const k = packed[0];
  if (packed.length < k + 8) throw new BadFrame('event length ' + k + ' does not fit ' + packed.length + ' bytes');
  const event = packed.subarray(1, 1 + k).toString('latin1');
  const id = packed.readInt32BE(1 + k);
  const p = packed.readUInt16BE(5 + k);
  if (k + p + 8 !== packed.length) throw new BadFrame('K + P + 8 = ' + (k + p + 8) + ' but N = ' + packed.length);
  const raw = packed.subarray(7 + k, 7 + k + p);
  if (flag !== 0x80 && flag !== 0x82) throw new BadFrame('flag ' + flag);
  const payload = flag === 0x82 ? zlib.inflateSync(raw) : raw;
  return { length, flag, seq, event, id, size: p, compressed: flag === 0x82, payload: payload.toString('utf8') };
}

const server = net.createServer((socket) => {
  if (!admit(socket, 'liveroom_server')) return;
  const conn = ++latest;
  const state = { socket, buffered: Buffer.alloc(0), frames: 0 };
  conns.set(conn, state);
  socket.setNoDelay(true);
  out({ ev: 'connection', conn });
  socket.on('data', (chunk) => {
    state.buffered = Buffer.concat([state.buffered, chunk]);
    while (state.buffered.length >= 2) {
      const length = state.buffered.readUInt16BE(0);
      if (state.buffered.length < 2 + length) break;
      const frame = state.buffered.subarray(2, 2 + length);
      state.buffered = state.buffered.subarray(2 + length);
      let decoded;
      try {
        decoded = decodeClientFrame(length, frame);
      } catch (e) {
        out({ ev: 'bad', conn, reason: String(e.message) });
        socket.destroy();
        return;
      }
      state.frames++;
      const cmds = decoded.event === 'f' ? frameCommands(decoded.payload) : undefined;
      out({ ev: 'frame', conn, ...decoded, ...(cmds ? { cmds } : {}) });
      if (room) room.onFrame(conn, socket, decoded, cmds);
      else answer(socket, decoded);
    }
  });
  followClose(conns, conn, state);
});

function payloadOf(m) {
  if (m.hex !== undefined) return Buffer.from(m.hex, 'hex');
  if (m.repeat !== undefined) return Buffer.from(m.repeat[0].repeat(m.repeat[1]), 'utf8');
  if (m.text !== undefined) return Buffer.from(m.text, 'utf8');
  return Buffer.from(JSON.stringify(m.json), 'utf8');
}

function serverFrame(m) {
  let body;
  if (m.body !== undefined) {
    body = Buffer.from(m.body, 'hex');
  } else {
    const flag = m.flag === undefined ? 0x80 : m.flag;
    const zip = m.zip === undefined ? flag === 2 : m.zip;
    let payload = payloadOf(m);
    if (zip) payload = zlib.deflateSync(payload, { level: m.level === undefined ? 9 : m.level });
    const head = Buffer.alloc(7);
    head[0] = flag;
    head.writeInt32BE(m.seq || 0, 1);
    body = Buffer.concat([head, payload]);
  }
  if (body.length > 0xffff) throw new Error('a body of ' + body.length + ' bytes does not fit a frame');
  const length = Buffer.alloc(2);
  length.writeUInt16BE(body.length, 0);
  return Buffer.concat([length, body]);
}

// The scripted answers.
let answers = {};
let silent = false;

function answer(socket, frame) {
  const a = answers[frame.event];
  if (silent || !a) return;
  const msg = { id: frame.id, event: frame.event };
  if (a.payload !== undefined || a.payloadError !== undefined) {
    msg.payload = { ...(a.payload || {}) };
    if (a.payloadError !== undefined) msg.payload.error = a.payloadError;
  }
  if (a.error !== undefined) msg.error = a.error;
  const frames = [];
  for (let i = 0; i < (a.times || 1); i++) frames.push(serverFrame({ json: msg }));
  socket.write(Buffer.concat(frames));
}

// The frame commands of a state frame "f", each with its values named by the command table:
// [{c, values: {name: value}}], or {c, error} for a command whose value count does not fit.
const FRAME_COMMANDS = {
  p2: ['type', 'action', 'id'],
  p3: ['uid', 'action', 'hp'],
  p4: ['action', 'id', 'finalWave'],
  p5: ['uid', 'action', 'hp', 'type'],
  p6: ['type'],
  p7: ['wave', 'totalWave'],
  lv: ['chapterLv'],
  e1: ['show', 'id', 'damage'],
};

function frameCommands(payload) {
  let frame;
  try {
    frame = JSON.parse(payload);
  } catch (e) {
    return [{ error: 'not JSON' }];
  }
  return (frame.f || []).map((cmd) => {
    const names = FRAME_COMMANDS[cmd.c];
    const p2 = (cmd.p && cmd.p.p2) || [];
    if (!names) return { c: cmd.c, error: 'unknown command' };
    if (names.length !== p2.length) return { c: cmd.c, error: 'expected ' + names.length + ' values' };
    const values = {};
    names.forEach((n, i) => { values[n] = p2[i]; });
    return { c: cmd.c, values };
  });
}

// The HTTP API.
const routes = {};

function serveHttp(req, res) {
  const chunks = [];
  req.on('data', (c) => chunks.push(c));
  req.on('end', () => {
    const body = Buffer.concat(chunks).toString('utf8');
    const path = req.url;
    out({ ev: 'http', method: req.method, path, contentType: req.headers['content-type'] || '', body,
          form: querystring.parse(body) });
    const r = routes[path] || (room && room.http(path, querystring.parse(body))) || { status: 404, body: '{}' };
    if (r.hang) return;
    let text = r.body === undefined ? '{}' : r.body;
    if (r.body === undefined && r.file !== undefined) text = fs.readFileSync(r.file);
    else if (r.body === undefined && r.fill !== undefined) text = Buffer.alloc(r.fill, 'x');
    if (r.bare) {
      req.socket.end('HTTP/1.1 ' + r.status + '\r\nContent-Length: ' + Buffer.byteLength(text) +
                     '\r\nConnection: close\r\n\r\n' + text);
      return;
    }
    res.writeHead(r.status || 200, r.message, { 'Content-Type': r.contentType || 'application/json' });
    res.end(text);
  });
}

const room = process.argv.includes('--room') ? require('./liveroom_room').create(process.argv, {
  routes, notice: (socket, event, payload) => socket.write(serverFrame({ json: { id: 0, event, payload } })),
  answer: (socket, frame, reply) => socket.write(serverFrame({ json: { id: frame.id, event: frame.event, ...reply } })),
}) : null;

// The ports: in room mode one line with both, once both listen.
const ports = {};
function listening(key, port) {
  ports[key] = port;
  if (!room) return out(key === 'socket' ? { ev: 'listening', port } : { ev: 'http-listening', port });
  if (ports.socket === undefined || ports.http === undefined) return;
  out({ ev: 'listening', port: ports.socket, socket: ports.socket, http: ports.http });
  out({ ev: 'http-listening', port: ports.http });
}

if (room || process.argv.includes('--http')) {
  const api = http.createServer(serveHttp);
  api.on('connection', (socket) => admit(socket, 'liveroom_server http'));
  api.listen(0, '127.0.0.1', () => listening('http', api.address().port));
}

function command(c) {
  if (c.cmd === 'script') {
    if (c.clear) answers = {};
    Object.assign(answers, c.answers || {});
    return out({ ev: 'done', cmd: c.cmd });
  }
  if (c.cmd === 'silent') {
    silent = !!c.on;
    return out({ ev: 'done', cmd: c.cmd });
  }
  if (c.cmd === 'http') {
    routes[c.path] = c;
    return out({ ev: 'done', cmd: c.cmd });
  }
  const conn = c.conn || latest;
  const state = conns.get(conn);
  const done = () => out({ ev: 'done', cmd: c.cmd, conn });
  const fail = (error) => out({ ev: 'done', cmd: c.cmd, conn, error });
  if (!state) return fail('no such connection');
  const s = state.socket;
  switch (c.cmd) {
    case 'send': {
      let bytes;
      try {
        bytes = Buffer.concat(c.messages.map(serverFrame));
      } catch (e) {
        return fail(String(e.message));
      }
      if (c.pieces === undefined) {
        s.write(bytes, done);
      } else {
        writePieces(s, bytes, c.pieces === 'bytes' ? everyByte(bytes.length) : c.pieces, done);
      }
      break;
    }
    case 'write':
      s.write(Buffer.from(c.hex, 'hex'), done);
      break;
    case 'end':
      s.end(done);
      break;
    case 'reset':
      s.resetAndDestroy();
      done();
      break;
    default:
      fail('unknown command');
  }
}

server.listen(0, '127.0.0.1', () => listening('socket', server.address().port));

serveCommands(conns, command, room ? () => room.summary() : undefined);
