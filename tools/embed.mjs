#!/usr/bin/env node
// Build step: turns the built front end and config/ into one C++ source with the application's
// fixed start-up data: the asset table (path -> Brotli bytes, content type), one CSP hash source
// per script module, the window command grants, the security policy and the identity.
//
//   node tools/embed.mjs --dist=ui/dist --config=config --out=embedded.cpp
//                        [--update-host=HOST] [--update-key=KEY] [--icon=PNG]
//
// A configuration that does not make sense stops the build here, never the program at start.
import { createHash } from 'node:crypto';
import { existsSync, readFileSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import { join, relative, sep } from 'node:path';
import { brotliCompressSync, constants } from 'node:zlib';

const LABELS = ['clipboard', 'main', 'preview', 'search', 'settings'];
const COMMAND = /^(?:[a-z][a-z0-9]*(?:_[a-z0-9]+)*|plugin:[a-z]+\|[a-z_]+)$/;
const TYPES = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.mjs': 'text/javascript',
  '.css': 'text/css',
  '.json': 'application/json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.jpeg': 'image/jpeg',
  '.webp': 'image/webp',
  '.gif': 'image/gif',
  '.ico': 'image/x-icon',
  '.woff2': 'font/woff2',
  '.txt': 'text/plain',
};
const PNG_SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

function options(argv) {
  const out = { updateHost: '', updateKey: '', icon: '' };
  for (const arg of argv.slice(2)) {
    const [flag, ...rest] = arg.split('=');
    const name = flag.replace(/^--/, '').replace(/-(\w)/g, (_, c) => c.toUpperCase());
    out[name] = rest.join('=');
  }
  for (const need of ['dist', 'config', 'out']) {
    if (!out[need]) throw new Error(`missing --${need}`);
  }
  return out;
}

function filesBelow(root) {
  const found = [];
  const walk = (dir) => {
    for (const name of readdirSync(dir).sort()) {
      const path = join(dir, name);
      if (statSync(path).isDirectory()) walk(path);
      else found.push(path);
    }
  };
  walk(root);
  return found;
}

function contentType(path, bytes) {
  if (bytes.subarray(0, 8).equals(PNG_SIGNATURE)) return 'image/png';
  const dot = path.lastIndexOf('.');
  return TYPES[dot < 0 ? '' : path.slice(dot).toLowerCase()] ?? 'application/octet-stream';
}

// A C++ string literal; octal escapes always take three digits so that no digit that follows
// is swallowed.
function literal(bytes) {
  let out = '"';
  let line = 0;
  for (const b of bytes) {
    let piece;
    if (b === 0x22 || b === 0x5c) piece = '\\' + String.fromCharCode(b);
    else if (b >= 0x20 && b < 0x7f && b !== 0x3f) piece = String.fromCharCode(b);
    else piece = '\\' + b.toString(8).padStart(3, '0');
    out += piece;
    line += piece.length;
    if (line > 90) {
      out += '"\n    "';
      line = 0;
    }
  }
  return out + '"';
}

const text = (s) => literal(Buffer.from(s, 'utf8'));

function assets(dist) {
  const entries = filesBelow(dist).map((file) => {
    const path = '/' + relative(dist, file).split(sep).join('/');
    const bytes = readFileSync(file);
    const packed = brotliCompressSync(bytes, {
      params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
    });
    return { path, bytes, packed, type: contentType(path, bytes) };
  });
  entries.sort((a, b) => Buffer.compare(Buffer.from(a.path), Buffer.from(b.path)));
  if (!entries.some((e) => e.path === '/index.html')) throw new Error(`${dist} has no index.html`);
  const hashes = entries
    .filter((e) => e.path.endsWith('.js') || e.path.endsWith('.mjs'))
    .map((e) => `'sha256-${createHash('sha256').update(e.bytes).digest('base64')}'`);
  return { entries, hashes: [...new Set(hashes)].sort() };
}

function grants(config) {
  const windows = JSON.parse(readFileSync(join(config, 'permissions.json'), 'utf8')).windows;
  const pairs = [];
  for (const [label, keys] of Object.entries(windows)) {
    if (!LABELS.includes(label)) throw new Error(`permissions.json: unknown window ${label}`);
    if (new Set(keys).size !== keys.length) throw new Error(`permissions.json: ${label} repeats`);
    for (const key of keys) {
      if (!COMMAND.test(key)) throw new Error(`permissions.json: bad command name ${key}`);
      pairs.push([key, label]);
    }
  }
  const bytes = (s) => Buffer.from(s);
  return pairs.sort(
    (a, b) => Buffer.compare(bytes(a[0]), bytes(b[0])) || Buffer.compare(bytes(a[1]), bytes(b[1])),
  );
}

function application(config, opts) {
  const app = JSON.parse(readFileSync(join(config, 'app.json'), 'utf8'));
  if (!/^\d+\.\d+\.\d+$/.test(app.version)) throw new Error(`app.json: bad version ${app.version}`);
  const directives = app.security.csp;
  const policy = directives.map(([name, sources]) => `${name} ${sources}`).join('; ');
  const dev = directives
    .map(([name, sources]) =>
      name === 'connect-src' ? `${name} ${sources} ${app.security.devConnectSrc}` : `${name} ${sources}`,
    )
    .join('; ');
  new URL(app.build.devUrl);
  // Without a host the feed has no endpoint, and updates stay off.
  const updater = {
    endpoints: opts.updateHost ? [`https://${opts.updateHost}${app.updater.endpointPath}`] : [],
    endpointPath: app.updater.endpointPath,
    pubkey: opts.updateKey,
    requireSignedVersion: app.updater.requireSignedVersion,
    windows: app.updater.windows,
  };
  return { app, policy, dev, updater };
}

function emit(opts) {
  const { entries, hashes } = assets(opts.dist);
  const pairs = grants(opts.config);
  const { app, policy, dev, updater } = application(opts.config, opts);
  const out = [];
  out.push('// Generated by tools/embed.mjs from the built front end and config/. Do not edit.');
  out.push('#include "shell/embedded.h"', '', 'namespace pellora::shell::embedded {', '');
  out.push('namespace {');
  entries.forEach((e, i) => out.push(`constexpr char kData${i}[] =\n    ${literal(e.packed)};`));
  out.push('}  // namespace', '');
  out.push('const Asset kAssets[] = {');
  entries.forEach((e, i) =>
    out.push(`    {${text(e.path)}, ${text(e.type)}, {kData${i}, ${e.packed.length}}, ${e.bytes.length}},`),
  );
  out.push('};', `const std::size_t kAssetCount = ${entries.length};`, '');
  out.push('const std::string_view kScriptHashes[] = {');
  hashes.forEach((h) => out.push(`    ${text(h)},`));
  if (!hashes.length) out.push('    {},');
  out.push('};', `const std::size_t kScriptHashCount = ${hashes.length};`, '');
  out.push('const Grant kGrants[] = {');
  pairs.forEach(([key, label]) => out.push(`    {${text(key)}, ${text(label)}},`));
  out.push('};', `const std::size_t kGrantCount = ${pairs.length};`, '');
  out.push(`const std::string_view kProductName = ${text(app.productName)};`);
  out.push(`const std::string_view kVersion = ${text(app.version)};`);
  out.push(`const std::string_view kIdentifier = ${text(app.identifier)};`);
  out.push(`const std::string_view kPolicy = ${text(policy)};`);
  out.push(`const std::string_view kDevelopmentPolicy = ${text(dev)};`);
  out.push(`const std::string_view kDevelopmentUrl = ${text(app.build.devUrl)};`);
  out.push(`const std::string_view kUpdaterSettings = ${text(JSON.stringify(updater))};`);
  // The default window icon, as PNG; empty when the build drew none.
  const icon = opts.icon && existsSync(opts.icon) ? readFileSync(opts.icon) : Buffer.alloc(0);
  if (icon.length && !icon.subarray(0, 8).equals(PNG_SIGNATURE)) throw new Error(`${opts.icon} is no PNG`);
  out.push(`const std::string_view kWindowIcon{${literal(icon)}, ${icon.length}};`);
  out.push('', '}  // namespace pellora::shell::embedded', '');
  const next = out.join('\n');
  let previous = '';
  try {
    previous = readFileSync(opts.out, 'utf8');
  } catch {}
  // Leaves an unchanged file alone so that the compiler does not run again.
  if (previous !== next) writeFileSync(opts.out, next);
}

try {
  emit(options(process.argv));
} catch (error) {
  console.error(`embed: ${error.message}`);
  process.exit(1);
}
