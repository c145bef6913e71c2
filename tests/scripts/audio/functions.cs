// The Audio script functions on the null backend: enumerator names, argument forms, handles,
// channel volumes and their messages.
echo("init" SPC OpenALInitDriver());
echo("renderer" SPC alGetString("al_renderer"));
echo("bad string" SPC "[" @ alGetString("AL_GAIN") @ "]");

datablock AudioDescription(Plain) { volume = 1.0; };
datablock AudioDescription(Looped) { volume = 0.8; isLooping = true; };
datablock AudioProfile(Beep) { filename = "beep.wav"; description = Plain; };
datablock AudioProfile(Hum) { filename = "beep.wav"; description = Looped; };

echo("wave length" SPC alxGetWaveLen("beep.wav") SPC alxGetWaveLen("none.wav"));

// A profile plays at the origin; a number alone is a handle.
%h = alxPlay(Beep);
echo("playing" SPC (%h > 0) SPC alxIsPlaying(%h) SPC alxIsPlaying(0) SPC alxIsPlaying(%h, 1, 2));
echo("position" SPC "[" @ alxGetSource3f(%h, "AL_POSITION") @ "]");
echo("again" SPC (alxPlay(%h) == %h) SPC alxPlay("12345"));
echo("no profile" SPC alxPlay(Plain));

// A looping sound's handle has its top bit: negative in scripts.
%loop = alxCreateSource(Hum);
echo("looping" SPC (%loop < 0) SPC alxIsPlaying(%loop));
alxPlay(%loop);
echo("looping plays" SPC alxIsPlaying(%loop));
alxSourcef(%loop, "AL_GAIN", 0.5);
echo("gain" SPC alxGetSourcef(%loop, "al_gain_linear") SPC alxGetSourcef(%loop, "AL_GAIN"));
alxSource3f(%loop, "AL_POSITION", "1 2 3");
echo("moved" SPC "[" @ alxGetSource3f(%loop, "AL_POSITION") @ "]");
alxSource3f(%loop, "AL_POSITION", 4, 5.5, -6);
echo("moved" SPC "[" @ alxGetSource3f(%loop, "AL_POSITION") @ "]");
alxSourcei(%loop, "AL_CONE_INNER_ANGLE", 90);
echo("cone" SPC alxGetSourcei(%loop, "AL_CONE_INNER_ANGLE"));

// Enumerators used where their flags do not allow it, and wrong argument counts.
alxSourcef(%h, "AL_POSITION", 1);
alxSource3f(%h, "AL_POSITION", 1, 2);
alxSourcei(%h, "AL_GAIN", 1);
echo("bad get" SPC alxGetSourcef(%h, "AL_VENDOR") SPC alxGetSourcei(%h, "AL_PITCH") SPC alxGetSource3f(%h, "AL_GAIN"));
alxListenerf("AL_PITCH", 1);
alListener3f("AL_POSITION", 1);
alListener3f("AL_DIRECTION", "1 2 3");
echo("bad listener" SPC alxGetListenerf("AL_PITCH") SPC alGetListener3f("AL_DIRECTION") SPC alGetListeneri("AL_GAIN"));

// The listener.
alxListenerf("AL_GAIN_LINEAR", 0.5);
echo("listener gain" SPC alxGetListenerf("AL_GAIN") SPC alxGetListenerf("AL_GAIN_LINEAR"));
alListener3f("AL_POSITION", "0 0 0");
alListener3f("AL_VELOCITY", 1, 2, 3);
echo("listener velocity" SPC "[" @ alGetListener3f("AL_VELOCITY") @ "]");

// Channel volumes.
echo("channel" SPC alxSetChannelVolume(3, 2.5) SPC alxGetChannelVolume(3));
echo("channel" SPC alxSetChannelVolume(3, -1) SPC alxGetChannelVolume(3));
echo("channel" SPC alxSetChannelVolume(32, 0.5) SPC alxGetChannelVolume(32) SPC alxGetChannelVolume(-1));

// Creating from a description and a file, at a place.
%made = alxCreateSource(Plain, "beep.wav", 1, 2, 3);
echo("made" SPC (%made > 0) SPC alxIsPlaying(%made));
echo("not found" SPC alxCreateSource(NoSuchThing));
echo("stream position" SPC alxGetStreamPosition(0) SPC alxGetStreamDuration(0) SPC alxGetStreamPosition(%h));

alxStop(%h);
alxStop(0);
echo("stopped" SPC alxIsPlaying(%h));
alxStopAll();
echo("all stopped" SPC alxIsPlaying(%loop));
OpenALRegisterExtensions();
OpenALShutdownDriver();
echo("after shutdown" SPC alxPlay(Beep) SPC "[" @ alGetString("AL_RENDERER") @ "]");
quit();
