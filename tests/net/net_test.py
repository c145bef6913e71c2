#!/usr/bin/env python3
"""TCP and HTTP objects through the real engine; every peer listens on 127.0.0.1.

    net_test.py ORVANE SCENARIO

Scenarios:
  get       an HTTPObject fetches a three-line file from python's http.server: one "onLine"
            per line, then "onDisconnect"; the server logs the request line.
  post      a post reaches a small server as a POST with its text as the body.
  listen    a listening TCPObject takes a connection from socat: "onConnectRequest", then
            a TCPObject made with the offered socket gets "ab", at close "cd" and
            "onDisconnect".
  curl      curl against a script answering with a canned HTTP response prints its body.
  failures  a closed port gives "onConnectFailed", a name under .invalid "onDNSFailed",
            a disconnect during the look-up nothing; an unknown creation argument fails.
  journal   a fetch recorded in a journal plays back with the server gone, same lines.
  startup   a network that does not start stops the engine with its message.
"""
import http.server, os, socket, subprocess, sys, tempfile, threading, time

TIMEOUT = 60

def fail(what):
    print("FAILED:", what)
    sys.exit(1)

def check(cond, what):
    if not cond:
        fail(what)

def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port

def run_engine(exe, folder, script, env_extra=None, background=False):
    with open(os.path.join(folder, "main.cs"), "w") as f:
        f.write(script)
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env["HOME"] = folder
    env["XDG_RUNTIME_DIR"] = folder
    env["XDG_DATA_HOME"] = os.path.join(folder, ".local/share")
    env.update(env_extra or {})
    proc = subprocess.Popen([exe], cwd=folder, env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    if background:
        return proc
    return finish(proc)

def finish(proc):
    try:
        out, err = proc.communicate(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        proc.kill()
        out, err = proc.communicate()
        fail("the engine did not finish:\n" + out.decode("latin-1") + err.decode("latin-1"))
    return out.decode("latin-1"), proc.returncode

def lines_with(out, prefix):
    return [l for l in out.splitlines() if l.startswith(prefix)]

# A script never waits for ever: it quits after a bounded time of its own.
GUARD = 'schedule(20000, 0, "quit");\n'

FETCH = GUARD + '''
new HTTPObject(Fetch);
function Fetch::onLine(%this, %line) { echo("line: " @ %line); }
function Fetch::onDisconnect(%this) { echo("disconnect"); quit(); }
function Fetch::onConnectFailed(%this) { echo("connect failed"); quit(); }
'''

def serve_files(folder):
    """python -m http.server on a free loopback port; its log goes to a file."""
    port = free_port()
    log = open(os.path.join(folder, "server.log"), "w")
    proc = subprocess.Popen([sys.executable, "-m", "http.server", "--bind", "127.0.0.1", str(port)],
                            cwd=os.path.join(folder, "www"), stdout=log, stderr=log)
    for _ in range(100):
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            break
        except OSError:
            time.sleep(0.05)
    return proc, port

def make_site(folder):
    os.makedirs(os.path.join(folder, "www"))
    with open(os.path.join(folder, "www", "three.txt"), "w") as f:
        f.write("one\r\ntwo\nthree")

def scenario_get(exe, folder):
    make_site(folder)
    server, port = serve_files(folder)
    try:
        out, rc = run_engine(exe, folder, FETCH + 'Fetch.get("127.0.0.1:%d", "/three.txt");\n' % port)
    finally:
        server.terminate()
        server.wait()
    check(lines_with(out, "line: ") == ["line: one", "line: two", "line: three"], out)
    check(out.index("line: three") < out.index("disconnect"), out)
    log = open(os.path.join(folder, "server.log")).read()
    check('"GET /three.txt HTTP/1.1" 200' in log, log)

class PostHandler(http.server.BaseHTTPRequestHandler):
    seen = []
    def do_POST(self):
        body = self.rfile.read(int(self.headers["Content-Length"]))
        PostHandler.seen.append((self.path, self.headers["Content-Type"], body))
        self.send_response(200)
        self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        self.wfile.write(b"3\r\nok\n\r\n0\r\n\r\n")
        self.close_connection = True
    def log_message(self, *args):
        pass

def scenario_post(exe, folder):
    server = http.server.HTTPServer(("127.0.0.1", 0), PostHandler)
    port = server.server_address[1]
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        out, rc = run_engine(exe, folder, FETCH +
                             'Fetch.post("IP:127.0.0.1:%d", "/form", "a=1&b=2", "name=Ann&cup=tea");\n' % port)
    finally:
        server.shutdown()
    check(PostHandler.seen == [("/form?a=1&b=2", "application/x-www-form-urlencoded", b"name=Ann&cup=tea")],
          PostHandler.seen)
    check(lines_with(out, "line: ") == ["line: ok"], out)

LISTEN = GUARD + '''
new TCPObject(Server);
function Server::onConnectRequest(%this, %address, %socket)
{
   echo("request from " @ getSubStr(%address, 0, 13));
   new TCPObject(Client, %socket);
}
Server.listen(PORT);
echo("listening " @ Server.getClassName());
'''

def connect_when_ready(port, action):
    for _ in range(200):
        try:
            return action()
        except (OSError, subprocess.CalledProcessError):
            time.sleep(0.05)
    fail("the engine never listened")

def scenario_listen(exe, folder):
    port = free_port()
    script = LISTEN.replace("PORT", str(port)) + '''
function Client::onLine(%this, %line) { echo("line: " @ %line); $got = true; }
function Client::onDisconnect(%this) { if ($got) { echo("disconnect"); quit(); } }
'''
    proc = run_engine(exe, folder, script, background=True)
    def probe():
        socket.create_connection(("127.0.0.1", port), timeout=1).close()
    connect_when_ready(port, probe)
    # The probe's own connection came and went unread; socat's is the one that speaks.
    subprocess.run("printf 'ab\\r\\ncd' | socat - TCP:127.0.0.1:%d" % port, shell=True, check=True,
                   timeout=30)
    out, rc = finish(proc)
    check(len(lines_with(out, "request from IP:127.0.0.1")) >= 1, out)
    check(lines_with(out, "line: ") == ["line: ab", "line: cd"], out)
    check(out.index("line: cd") < out.index("disconnect"), out)

def scenario_curl(exe, folder):
    port = free_port()
    script = LISTEN.replace("PORT", str(port)) + '''
function Client::onLine(%this, %line)
{
   if (%line $= "")
   {
      %this.send("HTTP/1.0 200 OK\\r\\nContent-Length: 12\\r\\n\\r\\n", "hello there\\n");
      %this.disconnect();
      quit();
   }
}
'''
    proc = run_engine(exe, folder, script, background=True)
    def fetch():
        return subprocess.run(["curl", "-s", "--max-time", "10", "http://127.0.0.1:%d/x" % port],
                              capture_output=True, check=True, timeout=30).stdout
    body = connect_when_ready(port, fetch)
    out, rc = finish(proc)
    check(body == b"hello there\n", body)

def scenario_failures(exe, folder):
    closed = free_port()
    script = GUARD + '''
$reports = 0;
function report(%what) { echo(%what); $reports++; if ($reports == 2) schedule(300, 0, "quit"); }
function Late::onDNSFailed(%this) { echo("late look-up reported"); }
function Late::onDNSResolved(%this) { echo("late look-up reported"); }
function Refused::onConnectFailed(%this) { report("refused: connect failed"); }
function Unknown::onDNSFailed(%this) { report("unknown: dns failed"); }
new TCPObject(Late);
Late.connect("late.invalid:80");
Late.disconnect();
new TCPObject(Unknown);
Unknown.connect("game.invalid:80");
new TCPObject(Refused);
Refused.connect("127.0.0.1:PORT");
%bad = new TCPObject(Stray, 12345);
echo("stray made: " @ isObject(%bad));
'''.replace("PORT", str(closed))
    out, rc = run_engine(exe, folder, script)
    check("refused: connect failed" in out and "unknown: dns failed" in out, out)
    check("late look-up reported" not in out, out)
    check("stray made: 0" in out, out)

def scenario_journal(exe, folder):
    make_site(folder)
    server, port = serve_files(folder)
    fetch = FETCH + 'Fetch.get("127.0.0.1:%d", "/three.txt");\n' % port
    try:
        live, rc = run_engine(exe, folder, 'saveJournal("fetch.jrn");\n' + fetch)
    finally:
        server.terminate()
        server.wait()
    check(lines_with(live, "line: ") == ["line: one", "line: two", "line: three"], live)
    played, rc = run_engine(exe, folder, 'playJournal("fetch.jrn");\n' + fetch)
    check(lines_with(played, "line: ") == lines_with(live, "line: "), played)
    check("disconnect" in played, played)

def scenario_startup(exe, folder):
    out, rc = run_engine(exe, folder, 'echo("started");\n', {"ORVANE_TEST_NET_FAIL": "1"})
    check("started" not in out, out)

def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    exe, name = os.path.abspath(sys.argv[1]), sys.argv[2]
    with tempfile.TemporaryDirectory() as folder:
        globals()["scenario_" + name](exe, folder)
    print("ok")
    return 0

if __name__ == "__main__":
    sys.exit(main())
