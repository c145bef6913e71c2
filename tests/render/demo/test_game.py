# The demo's game in a window: "Play" on the menu starts the level; holding Right for a
# second moves the player (its yellow found further right); Escape pauses (nothing moves
# until "Resume"); "Quit to menu" comes back and "Quit" exits 0. Losing the last life shows
# the game-over screen and keeps the best score in the preferences folder, which the menu
# then shows. A missing image or sound is reported and the game goes on without it.
# xrun: --wm
import os, subprocess, sys, time
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from rig import Game, xdotool, skip_splash
from demoFiles import demo_files, click

engine = sys.argv[1]
env = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}
PLAY, RESUME, QUIT_TO_MENU, GAME_OVER_MENU, QUIT = (512, 190), (512, 384), (512, 444), (512, 464), (512, 470)


def shot(g, name):
    g.send('Canvas.repaint(); screenShot("%s", "PNG"); echo("shot %s");' % (name, name))
    g.wait_for_line("shot " + name)
    return g.path(name)


def player_x(png):
    """Mean x of the player's yellow (255, 216, 0) pixels, or None."""
    data = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], capture_output=True,
                          timeout=30, check=True).stdout
    xs = [i // 3 % 1024 for i in range(0, len(data), 3)
          if data[i] == 255 and data[i + 1] == 216 and data[i + 2] == 0]
    return sum(xs) / len(xs) if len(xs) > 50 else None


def ask(g, expr, tag):
    """Evaluates a script expression in the engine; its value as text."""
    g.send('echo("%s=" @ %s);' % (tag, expr))
    return g.wait_for_line(tag + "=").split("=", 1)[1]


def wait_for(g, expr, want, tag):
    for attempt in range(100):
        if ask(g, expr, "%s%d" % (tag, attempt)) == want:
            return
        time.sleep(0.1)
    raise AssertionError("%s never became %r" % (expr, want))


def play(g):
    g.wait_for_line("Hello, player!")
    win = g.window("Orvane Demo")
    xdotool("windowactivate", "--sync", win)
    skip_splash(g, win)
    click(xdotool, win, *PLAY)
    g.wait_for_line("Game started.")
    # Out of the way of the enemies: nothing can hit the player in these tests.
    g.send("GamePatrol.setPositionTargetOff(); GamePatrolPath.detachObject(GamePatrol); "
           "GamePatrol.setPosition(\"40 30\"); cancel($Game::chaseEvent); GameChaser.setPosition(\"40 30\");")
    return win


main, files = demo_files()
with Game(engine, main, files=files, env=env) as g:
    win = play(g)
    # Past the two seconds the player blinks after (re)spawning: it is drawn opaque.
    wait_for(g, "$Game::safeUntil", "", "safe")
    before = player_x(shot(g, "before.png"))
    assert before is not None, "no player on screen"
    xdotool("keydown", "--window", win, "Right")
    time.sleep(1)
    xdotool("keyup", "--window", win, "Right")
    after = player_x(shot(g, "after.png"))
    assert after is not None and after > before + 40, (before, after)

    # Escape pauses: the player stays put while Right is held, until Resume.
    xdotool("key", "--window", win, "Escape")
    wait_for(g, "GameScene.getScenePause()", "1", "pause")
    paused_at = ask(g, "GamePlayer.getPosition()", "at")
    xdotool("keydown", "--window", win, "Left")
    time.sleep(0.5)
    xdotool("keyup", "--window", win, "Left")
    assert ask(g, "GamePlayer.getPosition()", "still") == paused_at
    click(xdotool, win, *RESUME)
    wait_for(g, "GameScene.getScenePause()", "0", "resume")

    xdotool("key", "--window", win, "Escape")
    wait_for(g, "GameScene.getScenePause()", "1", "pause2")
    click(xdotool, win, *QUIT_TO_MENU)
    g.wait_for_line("Back to the menu.")
    assert ask(g, "Canvas.getContent().getName()", "content") == "DemoContent"

    # Losing the last life: game over, the best score saved and shown on the menu.
    click(xdotool, win, *PLAY)
    g.wait_for_line("Game started.")
    g.send("$Game::score = 70; $Game::lives = 1; $Game::safeUntil = \"\"; "
           "GameChaser.setPosition(GamePlayer.getPosition());")
    g.wait_for_line("Game over: score 70.")
    prefs = g.path(".local/share/Orvane/Orvane Demo/prefs.cs")
    assert "$pref::Demo::bestScore = 70;" in open(prefs).read(), open(prefs).read()
    click(xdotool, win, *GAME_OVER_MENU)
    g.wait_for_line("Back to the menu.")
    assert ask(g, "DemoBestLabel.text", "best") == "Best score: 70"

    click(xdotool, win, *QUIT)
    assert g.wait(20) == 0, "\n".join(g.output()[-30:])
    out = g.output()
    assert not [l for l in out if "runtime error" in l or "Sanitizer" in l], out

# The best score is read back at the next start.
with Game(engine, main, files=dict(files, **{".local/share/Orvane/Orvane Demo/prefs.cs":
                                              "$pref::Demo::bestScore = 120;\n"}), env=env) as g:
    g.wait_for_line("Hello, player!")
    g.window("Orvane Demo")
    assert ask(g, "DemoBestLabel.text", "best") == "Best score: 120"
    g.send("quit();")
    assert g.wait(20) == 0

# A missing image and a missing sound: the console names them, the level still plays.
main, files = demo_files(drop=("art/player.png", "sound/pickup.wav"))
with Game(engine, main, files=files, env=env) as g:
    win = play(g)
    g.send("GamePlayer.setPosition(gameTileCentre(\"3 1\")); $Game::keys = \"R\";")
    wait_for(g, "$Game::score", "10", "score")
    out = "\n".join(g.output())
    assert "art/player.png" in out and "sound/pickup.wav" in out, out
    g.send("quit();")
    assert g.wait(20) == 0, "\n".join(g.output()[-30:])
print("ok")
