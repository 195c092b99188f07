// Shows what the host says about itself, so that a screenshot tells which window this is.
const response = await fetch('ipc://localhost/session_info', {
  method: 'POST',
  body: new TextEncoder().encode('{}').buffer,
  headers: { 'Content-Type': 'application/json' },
});
document.getElementById('app').textContent = `${response.status} ${await response.text()}`;
document.body.style.cssText = 'background:#fff;color:#000;font:14px sans-serif;margin:8px';
