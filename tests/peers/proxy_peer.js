// The other end of the developer proxy for the tests, over Node's `net`: it plays the phone
// (a server the development build's client connects to) or the development build (a client
// of the phone's server). Messages are UTF-8 texts each ended by one NUL byte.
//
// Commands, one JSON value a line, each answered by {ev: "done"} (with "error" on failure):
//   {cmd: "listen"}                        -> {ev: "listening", port}
//   {cmd: "connect", port, conn, from?}    -> {ev: "connected", conn} first (from: the local
//                                          address to connect from, another loopback one)
//   {cmd: "write", conn, data, cuts}       writes `data` (NULs included) cut at the offsets
//   {cmd: "big", conn, bytes}              writes that many bytes of "a" and no NUL
//   {cmd: "end", conn}                     ends the connection
// Events: {ev: "accepted", conn} for each connection the phone accepts (conn 1, 2, ...),
// {ev: "msg", conn, text} for each message received, {ev: "close", conn}.
'use strict';
const net = require('net');
const { out, writePieces, serveCommands, admit } = require('./peer_io');

const conns = new Map();
let accepted = 0;

function follow(conn, socket) {
  const state = { socket, pending: Buffer.alloc(0) };
  conns.set(conn, state);
  socket.on('data', (chunk) => {
    state.pending = Buffer.concat([state.pending, chunk]);
    for (let end = state.pending.indexOf(0); end >= 0; end = state.pending.indexOf(0)) {
      out({ ev: 'msg', conn, text: state.pending.subarray(0, end).toString('utf8') });
      state.pending = state.pending.subarray(end + 1);
    }
  });
  socket.on('end', () => socket.end());
  socket.on('error', () => {});
  socket.on('close', () => {
    conns.delete(conn);
    out({ ev: 'close', conn });
  });
}

const server = net.createServer((socket) => {
  if (!admit(socket, 'proxy_peer')) return;
  accepted += 1;
  const conn = 'p' + accepted;
  follow(conn, socket);
  out({ ev: 'accepted', conn });
});

serveCommands(conns, (c) => {
  const done = (error) => out(error ? { ev: 'done', error: String(error) } : { ev: 'done' });
  try {
    if (c.cmd === 'listen') {
      server.listen(0, '127.0.0.1', () => {
        out({ ev: 'listening', port: server.address().port });
        done();
      });
    } else if (c.cmd === 'connect') {
      const socket = net.connect({ port: c.port, host: '127.0.0.1', localAddress: c.from }, () => {
        out({ ev: 'connected', conn: c.conn });
        done();
      });
      socket.on('error', (e) => done(e.message));
      follow(c.conn, socket);
    } else if (c.cmd === 'write') {
      const state = conns.get(c.conn);
      if (!state) return done('no connection ' + c.conn);
      writePieces(state.socket, Buffer.from(c.data, 'utf8'), c.cuts || [], () => done());
    } else if (c.cmd === 'big') {
      const state = conns.get(c.conn);
      if (!state) return done('no connection ' + c.conn);
      state.socket.write(Buffer.alloc(c.bytes, 'a'), () => done());
    } else if (c.cmd === 'end') {
      const state = conns.get(c.conn);
      if (state) state.socket.end();
      done();
    } else {
      done('unknown command ' + c.cmd);
    }
  } catch (e) {
    done(e.message);
  }
});
