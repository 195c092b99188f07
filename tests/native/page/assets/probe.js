// Exercises the command bridge and the security policy from inside a real page, then reports
// what it saw through the `dispatch` command.
const port = new URLSearchParams(location.search).get('port');
const encode = (value) => new TextEncoder().encode(JSON.stringify(value)).buffer;

async function call(name, body, type = 'application/json') {
  const response = await fetch('ipc://localhost/' + name, {
    method: 'POST',
    body,
    headers: { 'Content-Type': type },
  });
  const kind = response.headers.get('Content-Type') ?? '';
  const data = kind.startsWith('application/octet-stream')
    ? new Uint8Array(await response.arrayBuffer())
    : await response.text();
  return { status: response.status, kind, data };
}

const report = (action) => call('dispatch', encode({ action }));

function image(url) {
  return new Promise((resolve) => {
    const img = new Image();
    img.onload = () => resolve('reached');
    img.onerror = () => resolve('blocked');
    img.src = url;
  });
}

async function probe() {
  // Every window may call this one: it tells the host that this page runs.
  await call('update_saved', encode({}));
  const results = {};
  const refused = await call('update_install', encode({}));
  results.acl = [refused.status, refused.kind, refused.data];
  const bad = await call('storage_page', encode({}));
  results.argument = [bad.status, bad.data];
  const good = await call('storage_page', encode({ id: 'p-1' }));
  results.json = [good.status, good.kind, good.data];
  const missing = await call('session_info', encode({}));
  results.notFound = [missing.status, missing.data];

  const bytes = new Uint8Array(8 * 1024 * 1024);
  for (let i = 0; i < bytes.length; i++) bytes[i] = (i * 7 + (i >> 11)) & 0xff;
  const echoed = await call('storage_import', bytes.buffer, 'application/octet-stream');
  results.bytes = [echoed.status, echoed.kind, echoed.data.length,
    echoed.data.length === bytes.length && echoed.data.every((b, i) => b === bytes[i])];

  const dynamic = document.createElement('script');
  dynamic.textContent = 'window.dynamicRan = true';
  document.body.append(dynamic);
  let evaluated = 'blocked';
  try {
    // eslint-disable-next-line no-eval
    eval('1');
    evaluated = 'ran';
  } catch {}
  results.inline = [window.inlineRan === true, window.dynamicRan === true, evaluated];

  const target = `http://127.0.0.1:${port}/`;
  const fetched = await fetch(target).then(() => 'reached', () => 'blocked');
  results.loopback = [fetched, await image(target + 'dot.png'), await image('/assets/dot.png')];
  await report({ kind: 'results', results });
}

window.__pelloraEvent = async (name, payload) => {
  await report({ kind: 'event', name, payload, hacked: window.hacked === true });
  location.href = `http://127.0.0.1:${port}/navigated`;
};

probe().catch((error) => report({ kind: 'error', message: String(error) }));
