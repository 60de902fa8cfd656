// The shooter's main server on loopback, for the client tests: frames of shooter_frames.js
// under the key given as --key HEX (32 hex digits). It prints one JSON line per event and
// takes one JSON command per line on its standard input; it exits when its input ends.
// With --schema DIR it loads DIR/msg.proto and DIR/msg_type.proto (npm protobufjs) and can
// play a main server's part: answers and pushes by message name, heartbeats on a timer.
// With --no-echo, new connections start with echo off.
// With --demo (needs --schema and --gate) it is the demo's main server: the gate gives every
// address question (app_host:, ser_host:) its own main address; each request gets the answer
// of one player kept in memory (shooter_demo_player.js) and the heartbeat a heartbeat. It
// prints {ev: "ports", gate, main} as its first line, then one line per request and answer
// instead of the frame events, {ev: "request", request, answer, note} (answer null: none
// sent), besides the connection, question, close and done events, and on ending
// "shooter: summary: " and the player's road on its standard error.
//
//   node shooter_main_server.js --key 00112233445566778899aabbccddeeff [--schema DIR] [--no-echo]
//   node shooter_main_server.js --key HEX32 --schema DIR --gate --demo
//
// Events:   {ev: "listening", port}
//           {ev: "connection", conn}
//           {ev: "frame", conn, size, plain, type}  one per frame received, in order; plain is
//                 hex, or null when the payload does not decipher; type (with --schema) is the
//                 MsgType name of the first two bytes. Frames are echoed (re-enciphered
//                 here) unless echo is off.
//           {ev: "bad", conn, reason}         a bad header ("check" or "length"); the
//                 connection is dropped
//           {ev: "close", conn, frames}       the connection ended; frames received on it
//           {ev: "done", cmd, conn}           a command's bytes were handed to the socket
//           {ev: "encoded", hex}              answer to "encode"
// Connections the test did not make are logged on standard error and closed at once.
// Commands (conn: the connection, the test's latest one when left out):
//           {cmd: "send", conn, plains: [hex]}   those frames, all in one write
//           {cmd: "split", conn, plain, at?}     one frame written in pieces, a few ms apart,
//                 cut at the offsets of `at` (every byte when left out)
//           {cmd: "write", conn, hex}            raw bytes in one write
//           {cmd: "encode", plain}               the frame of a plaintext, written nowhere
//           {cmd: "badcheck", conn, plain}       a frame whose first check byte is wrong
//           {cmd: "huge", conn}                  a header announcing 0xFFFFFFF0 bytes
//           {cmd: "silent", conn}                stop reading and echoing
//           {cmd: "resume", conn}                read (and echo) again
//           {cmd: "echo", conn, on}
//           {cmd: "push", conn, type, fields}    (--schema) the message Msg.<type> made from
//                 fields (protobufjs fromObject; 64-bit numbers may be texts) after the two
//                 bytes of MsgType "The" + type
//           {cmd: "beats", conn, ms}             (--schema) a Beat frame every ms; 0 stops
//           {cmd: "answer", request, type, fields}  (--schema) from now on, on every connection,
//                 each frame of MsgType "The" + request is answered with Msg.<type> made from
//                 fields (as "push"); without type the scripted answer of request is removed
//           {cmd: "drop", request}              (--schema) the next frame of MsgType "The" +
//                 request (on any connection) is not answered: the server ends that
//                 connection instead (its "frame" event comes first)
//           {cmd: "drop", request, answered: true}  (--schema) the next frame of MsgType
//                 "The" + request gets its scripted answer and the connection ends right
//                 after it, in the same write
//           {cmd: "end", conn}                   an orderly close
//           {cmd: "reset", conn}                 a connection reset
// With --gate it also plays the gate on a port of its own: one UTF-8 question per frame,
// answered from the scenario that "gate" commands set (a question without one gets nothing).
//           {ev: "gate-listening", port}
//           {ev: "gate-connection"}              a connection to the gate
//           {ev: "question", text}               a question the gate received
//           {cmd: "gate", question, prefix?, text? | hex? | close?}  from now on the question
//                 (or, with prefix true, every question starting with it) is answered with the
//                 UTF-8 text or the bytes of hex in one frame, or the gate closes the
//                 connection; with none of them the scripted answer is removed
'use strict';
const net = require('net');
const frames = require('./shooter_frames');

const keyAt = process.argv.indexOf('--key');
if (keyAt < 0 || !/^[0-9a-fA-F]{32}$/.test(process.argv[keyAt + 1] || '')) {
  process.stderr.write('usage: shooter_main_server.js --key HEX32\n');
  process.exit(2);
}
const key = Buffer.from(process.argv[keyAt + 1], 'hex');
const echoDefault = !process.argv.includes('--no-echo');

// The message schema, when given: message types by name and MsgType numbers both ways.
let schema = null;
const schemaAt = process.argv.indexOf('--schema');
if (schemaAt >= 0) {
  const path = require('path');
  const protobuf = require('protobufjs');
  const dir = process.argv[schemaAt + 1];
  const root = new protobuf.Root().loadSync([path.join(dir, 'msg_type.proto'), path.join(dir, 'msg.proto')], { keepCase: true });
  const types = root.lookupEnum('Msg.MsgType');
  schema = { root, numbers: types.values, names: types.valuesById };
}

// The plaintext of Msg.<type> made from `fields`.
function plainOf(type, fields) {
  const number = schema.numbers['The' + type];
  if (number === undefined) throw new Error('no MsgType The' + type);
  const messageType = schema.root.lookupType('Msg.' + type);
  const body = messageType.encode(messageType.fromObject(fields || {})).finish();
  const head = Buffer.alloc(2);
  head.writeUInt16LE(number, 0);
  return Buffer.concat([head, Buffer.from(body)]);
}
function typeName(plain) {
  if (!schema || plain === null || plain.length < 2) return undefined;
  return schema.names[plain.readUInt16LE(0)];
}

const peerIo = require('./peer_io');
const { everyByte, writePieces, followClose, serveCommands } = peerIo;

// The demo mode: its player, and only its own lines on standard output.
const demo = process.argv.includes('--demo') ? require('./shooter_demo_player').createPlayer() : null;
if (demo && (!schema || !process.argv.includes('--gate'))) {
  process.stderr.write('shooter_main_server.js: --demo needs --schema and --gate\n');
  process.exit(2);
}
// In the demo mode only the links' own lines (a connection, a gate question, a close) and the
// commands' "done" lines, so that a test can see what reaches the server and drive it.
const demoLines = new Set(['connection', 'question', 'done']);
const out = demo ? (o) => { if (demoLines.has(o.ev)) peerIo.out(o); } : peerIo.out;
const demoPorts = {};
function demoListening(name, port) {
  demoPorts[name] = port;
  if (demoPorts.gate && demoPorts.main) peerIo.out({ ev: 'ports', gate: demoPorts.gate, main: demoPorts.main });
}
// The demo player's answer to a request plaintext, as a plaintext, or null.
function demoAnswer(plain) {
  const name = typeName(plain);
  if (!name) return null;
  const request = name.slice(3);
  let fields = {};
  const requestType = schema.root.lookup('Msg.' + request);
  if (requestType && requestType.decode) {
    try {
      fields = requestType.toObject(requestType.decode(plain.subarray(2)), { enums: String, longs: Number, defaults: true });
    } catch (e) {
      peerIo.out({ ev: 'request', request, answer: null, note: 'undecodable: ' + String(e.message || e) });
      return null;
    }
  }
  const answer = demo.answer(request, fields);
  if (!answer || schema.numbers['The' + answer.type] === undefined) {
    peerIo.out({ ev: 'request', request, answer: null, note: '' });
    return null;
  }
  if (request !== 'Beat') peerIo.out({ ev: 'request', request, answer: answer.type, note: answer.note });
  return plainOf(answer.type, answer.fields);
}
const conns = new Map();
let latest = 0;
// Scripted answers by request MsgType name: the plaintext to send back.
const answers = new Map();
// Request MsgType names whose next frame ends its connection.
const drops = new Set();
// Request MsgType names whose next frame gets its answer, then ends its connection.
const answeredDrops = new Set();

const server = net.createServer((socket) => {
  if (!peerIo.admit(socket, 'shooter_main_server')) return;
  const conn = ++latest;
  const state = { socket, reader: new frames.FrameReader(), frames: 0, echo: echoDefault, beats: null };
  conns.set(conn, state);
  socket.setNoDelay(true);
  out({ ev: 'connection', conn });
  socket.on('data', (chunk) => {
    let payloads;
    try {
      payloads = state.reader.push(chunk);
    } catch (e) {
      out({ ev: 'bad', conn, reason: e.reason });
      socket.destroy();
      return;
    }
    for (const payload of payloads) {
      state.frames++;
      const plain = frames.decipher(payload, key);
      out({ ev: 'frame', conn, size: payload.length, plain: plain === null ? null : plain.toString('hex'), type: typeName(plain) });
      if (drops.delete(typeName(plain))) {
        socket.end();
        return;
      }
      if (demo) {
        const reply = plain === null ? null : demoAnswer(plain);
        if (reply) socket.write(frames.encode(reply, key));
        continue;
      }
      if (state.echo && plain !== null) socket.write(frames.encode(plain, key));
      const answer = answers.get(typeName(plain));
      if (answeredDrops.delete(typeName(plain))) {
        socket.end(answer ? frames.encode(answer, key) : undefined);
        return;
      }
      if (answer) socket.write(frames.encode(answer, key));
    }
  });
  socket.on('close', () => {
    if (state.beats) clearInterval(state.beats);
  });
  followClose(conns, conn, state);
});

// The gate's scenario: [question, prefix, answer] with answer a Buffer or 'close'.
const gateAnswers = [];
function gateAnswer(text) {
  for (let i = gateAnswers.length - 1; i >= 0; i--) {
    const [q, prefix, answer] = gateAnswers[i];
    if (prefix ? text.startsWith(q) : text === q) return answer;
  }
  return undefined;
}
if (process.argv.includes('--gate')) {
  const gate = net.createServer((socket) => {
    if (!peerIo.admit(socket, 'shooter_main_server gate')) return;
    const reader = new frames.FrameReader();
    out({ ev: 'gate-connection' });
    socket.on('error', () => {});
    socket.on('data', (chunk) => {
      let payloads;
      try {
        payloads = reader.push(chunk);
      } catch (e) {
        socket.destroy();
        return;
      }
      for (const payload of payloads) {
        const plain = frames.decipher(payload, key);
        if (plain === null) continue;
        const text = plain.toString('utf8');
        out({ ev: 'question', text });
        const answer = demo && /^(app_host|ser_host):/.test(text)
          ? Buffer.from('127.0.0.1:' + demoPorts.main, 'utf8') : gateAnswer(text);
        if (answer === 'close') socket.end();
        else if (answer) socket.write(frames.encode(answer, key));
      }
    });
  });
  gate.listen(0, '127.0.0.1', () => {
    out({ ev: 'gate-listening', port: gate.address().port });
    if (demo) demoListening('gate', gate.address().port);
  });
}

function command(c) {
  if (c.cmd === 'gate') {
    for (let i = gateAnswers.length - 1; i >= 0; i--) {
      if (gateAnswers[i][0] === c.question && gateAnswers[i][1] === !!c.prefix) gateAnswers.splice(i, 1);
    }
    let answer;
    if (c.close) answer = 'close';
    else if (typeof c.text === 'string') answer = Buffer.from(c.text, 'utf8');
    else if (typeof c.hex === 'string') answer = Buffer.from(c.hex, 'hex');
    if (answer !== undefined) gateAnswers.push([c.question, !!c.prefix, answer]);
    out({ ev: 'done', cmd: c.cmd });
    return;
  }
  if (c.cmd === 'answer') {
    try {
      if (c.type) answers.set('The' + c.request, plainOf(c.type, c.fields));
      else answers.delete('The' + c.request);
      out({ ev: 'done', cmd: c.cmd });
    } catch (e) {
      out({ ev: 'done', cmd: c.cmd, error: String(e.message || e) });
    }
    return;
  }
  if (c.cmd === 'drop') {
    (c.answered ? answeredDrops : drops).add('The' + c.request);
    out({ ev: 'done', cmd: c.cmd });
    return;
  }
  if (c.cmd === 'encode') {
    out({ ev: 'encoded', hex: frames.encode(Buffer.from(c.plain, 'hex'), key).toString('hex') });
    return;
  }
  const conn = c.conn || latest;
  const state = conns.get(conn);
  const done = () => out({ ev: 'done', cmd: c.cmd, conn });
  if (!state) {
    out({ ev: 'done', cmd: c.cmd, conn, error: 'no such connection' });
    return;
  }
  const s = state.socket;
  switch (c.cmd) {
    case 'send':
      s.write(Buffer.concat(c.plains.map((p) => frames.encode(Buffer.from(p, 'hex'), key))), done);
      break;
    case 'split': {
      const bytes = frames.encode(Buffer.from(c.plain, 'hex'), key);
      writePieces(state.socket, bytes, c.at || everyByte(bytes.length), done);
      break;
    }
    case 'write':
      s.write(Buffer.from(c.hex, 'hex'), done);
      break;
    case 'badcheck': {
      const bytes = frames.encode(Buffer.from(c.plain, 'hex'), key);
      bytes[0] ^= 0x01;
      s.write(bytes, done);
      break;
    }
    case 'huge':
      s.write(frames.header(0xfffffff0), done);
      break;
    case 'silent':
      state.echo = false;
      s.pause();
      done();
      break;
    case 'resume':
      state.echo = true;
      s.resume();
      done();
      break;
    case 'echo':
      state.echo = !!c.on;
      done();
      break;
    case 'push': {
      let plain;
      try {
        plain = plainOf(c.type, c.fields);
      } catch (e) {
        out({ ev: 'done', cmd: c.cmd, conn, error: String(e.message || e) });
        break;
      }
      s.write(frames.encode(plain, key), done);
      break;
    }
    case 'beats':
      if (state.beats) clearInterval(state.beats);
      state.beats = null;
      if (c.ms > 0) {
        const beat = frames.encode(plainOf('Beat', {}), key);
        state.beats = setInterval(() => s.write(beat), c.ms);
      }
      done();
      break;
    case 'end':
      s.end(done);
      break;
    case 'reset':
      s.resetAndDestroy();
      done();
      break;
    default:
      out({ ev: 'done', cmd: c.cmd, conn, error: 'unknown command' });
  }
}

server.listen(0, '127.0.0.1', () => {
  out({ ev: 'listening', port: server.address().port });
  if (demo) demoListening('main', server.address().port);
});

serveCommands(conns, command, demo ? () => process.stderr.write('shooter: summary: ' + demo.road() + '\n') : undefined);
