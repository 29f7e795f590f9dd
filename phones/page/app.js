// The players' page: joins the room, keeps its seat token, and shows the game as the server sends it.
// Names that others typed are set as text only, never as HTML. The WebSocket opens only to take a seat
// or to take it back: the server closes one that holds no seat for long, so a slow typist has none open.
'use strict';

(function () {
  const KEY = 'portrix.miesto';
  const byId = (id) => document.getElementById(id);
  const sections = ['pripojenie', 'cakanie', 'hra', 'poradie', 'kufor'];
  let socket = null;
  let token = localStorage.getItem(KEY) || '';
  let pending = null;  // the join form's message, until the server answers it
  let retries = 0;
  let entriesShown = null;
  // The guess list and the host's modal window come in messages of their own; the last state is drawn
  // again when they change.
  let entries = [];
  let modal = false;
  let last = null;
  // The turn's clock as last sent, and when it came: the page counts down by itself between states.
  let clock = null;
  const tiles = [];

  function send(message) {
    if (socket && socket.readyState === WebSocket.OPEN) socket.send(JSON.stringify(message));
  }

  function show(id) {
    for (const section of sections) byId(section).hidden = section !== id;
  }

  function showJoin() {
    byId('meno').textContent = '';
    byId('moderator').hidden = true;
    const code = new URLSearchParams(location.search).get('kod');
    if (code && !byId('kod').value) byId('kod').value = code;
    show('pripojenie');
  }

  function connect() {
    if (socket) return;
    byId('spojenie').hidden = false;
    socket = new WebSocket('ws://' + location.host + '/ws');
    socket.addEventListener('open', () => {
      retries = 0;
      byId('spojenie').hidden = true;
      if (token) send({ t: 'resume', token: token });
      else if (pending) send(pending);
      else showJoin();
    });
    socket.addEventListener('message', (event) => receive(JSON.parse(event.data)));
    socket.addEventListener('close', () => {
      socket = null;
      // Wi-Fi comes and goes; the seat, or the join on its way, waits for the next connection.
      if (!token && !pending) {
        byId('spojenie').hidden = true;
        return;
      }
      retries += 1;
      setTimeout(connect, Math.min(5000, 500 * retries));
    });
  }

  function receive(message) {
    if (message.t === 'joined') {
      pending = null;
      token = message.token;
      localStorage.setItem(KEY, token);
      byId('chyba').textContent = '';
    } else if (message.t === 'left') {
      token = '';
      last = null;
      localStorage.removeItem(KEY);
      showJoin();
    } else if (message.t === 'error') {
      pending = null;
      byId('chyba').textContent = message.text;
      if (!token) showJoin();
    } else if (message.t === 'entries') {
      entries = message.entries;
      if (last) render(last.game, last.me);
    } else if (message.t === 'modal') {
      modal = message.on;
      if (last) render(last.game, last.me);
    } else if (message.t === 'state' && message.me) {
      last = message;
      clock = message.game.clock ? Object.assign({ at: performance.now() }, message.game.clock) : null;
      render(message.game, message.me);
    }
  }

  function fillList(list, names, mine) {
    list.replaceChildren();
    names.forEach((name, i) => {
      const item = document.createElement('li');
      item.textContent = name;
      if (i === mine) item.className = 'ja';
      list.append(item);
    });
  }

  function render(game, me) {
    byId('meno').textContent = me.name;
    byId('moderator').hidden = !modal;
    if (game.standings) {
      show('poradie');
      renderStandings(game, me);
    } else if (game.mode === 'presenter') {
      show('kufor');
      renderBuzzer(game, me);
    } else if (game.mode === 'play' && me.index >= 0) {
      show('hra');
      renderPlay(game, me);
    } else {
      show('cakanie');
      byId('dalsia').hidden = !(game.mode === 'play' && me.index < 0);
      fillList(byId('hraci'), game.players, me.index);
    }
  }

  function caption(i) {
    return String.fromCharCode(65 + Math.floor(i / 10)) + ' ' + ((i % 10) + 1);
  }

  function buildGrid() {
    const grid = byId('mriezka');
    for (let i = 0; i < 100; i += 1) {
      const tile = document.createElement('button');
      tile.type = 'button';
      tile.className = 'policko';
      tile.setAttribute('aria-label', caption(i));
      tile.addEventListener('click', () => send({ t: 'tile', r: Math.floor(i / 10) + 1, c: (i % 10) + 1 }));
      grid.append(tile);
      tiles.push(tile);
    }
  }

  function renderEntries(entries) {
    const key = JSON.stringify(entries);
    if (key === entriesShown) return;
    entriesShown = key;
    const list = byId('zoznam');
    list.replaceChildren();
    entries.forEach((entry, i) => {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = entry;
      button.addEventListener('click', () => send({ t: 'pick', i: i, entry: entry }));
      list.append(button);
    });
  }

  // The stage alone decides that time ran out; the page only shows the seconds, the last five red on the
  // phones of the player on turn.
  function drawClock() {
    const shown = byId('odpocet');
    shown.hidden = !clock || !last || last.game.mode !== 'play';
    if (shown.hidden) return;
    if (clock.paused) {
      shown.textContent = 'Pauza';
      shown.classList.remove('konci');
      return;
    }
    const ms = clock.runs ? Math.max(0, clock.ms - (performance.now() - clock.at)) : clock.ms;
    const seconds = Math.ceil(ms / 1000);
    shown.textContent = Math.floor(seconds / 60) + ':' + String(seconds % 60).padStart(2, '0');
    shown.classList.toggle('konci', seconds <= 5 && last.me.myTurn && !last.game.over);
  }

  function renderPlay(game, me) {
    const canMove = me.myTurn && !game.over && !modal;
    byId('tah').textContent = me.myTurn && !game.over ? 'Si na ťahu!' : 'Na ťahu: ' + (game.players[game.turn] || '');
    drawClock();
    if (tiles.length === 0) buildGrid();
    tiles.forEach((tile, i) => {
      const covered = game.tiles[i] === '1';
      tile.textContent = covered ? caption(i) : '';
      tile.classList.toggle('odkryte', !covered);
      tile.disabled = !(canMove && covered);
    });
    byId('hadanie').hidden = !(me.myTurn && !game.over);
    renderEntries(entries);
    Array.from(byId('zoznam').children).forEach((button, i) => {
      button.setAttribute('aria-pressed', String(i === game.guess));
      button.disabled = !canMove;
    });
    byId('jeToOn').disabled = !(canMove && game.canGuess);
    byId('neviem').disabled = !(canMove && game.canPass);
    byId('koniec').hidden = !game.over;
    byId('odpoved').textContent = game.answer || '';
    byId('koloHlavicka').hidden = !game.over;
    const body = byId('skore').tBodies[0];
    body.replaceChildren();
    game.players.forEach((name, i) => {
      const row = body.insertRow();
      if (i === me.index) row.className = 'ja';
      row.insertCell().textContent = name + (i === me.index ? ' (ty)' : '');
      row.insertCell().textContent = String(game.scores[i]);
      if (game.over) row.insertCell().textContent = String(game.round[i]);
    });
  }

  // The game that ended: this phone's place, when it played, then everyone's line and the facts.
  function renderStandings(game, me) {
    const mine = byId('mojeMiesto');
    mine.textContent = me.place || '';
    mine.hidden = !me.place;
    fillList(byId('poradieZoznam'), game.standings, me.place ? me.standing : -1);
    fillList(byId('fakty'), game.facts || [], -1);
  }

  function renderBuzzer(game, me) {
    byId('viem').disabled = me.buzz > 0 || modal;
    let text = 'Stlač, keď vieš!';
    if (me.buzz === 1) text = 'Bol si prvý!';
    else if (me.buzz > 1) text = 'Bol si ' + me.buzz + '. – prvý bol ' + game.buzzFirst;
    else if (game.buzzFirst) text = 'Prvý bol ' + game.buzzFirst;
    byId('bzucanie').textContent = text;
  }

  byId('formular').addEventListener('submit', (event) => {
    event.preventDefault();
    byId('chyba').textContent = '';
    pending = { t: 'join', kod: byId('kod').value.trim(), meno: byId('menoPole').value };
    if (socket && socket.readyState === WebSocket.OPEN) send(pending);
    else connect();
  });
  byId('jeToOn').addEventListener('click', () => send({ t: 'guess' }));
  byId('neviem').addEventListener('click', () => send({ t: 'pass' }));
  byId('viem').addEventListener('click', () => send({ t: 'buzz' }));
  setInterval(drawClock, 250);
  if (token) connect();
  else {
    byId('spojenie').hidden = true;
    showJoin();
  }
})();
