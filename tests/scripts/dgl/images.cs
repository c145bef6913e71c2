// Images without a display: a screenshot needs a window (and says so), png2jpg converts,
// the texture functions answer.
screenShot("shot.png", "PNG");
echo("shot written: " @ isFile("shot.png"));
echo("png2jpg: " @ png2jpg("art/pic.png", 80));
echo("outputs: " @ isFile("art/pic.jpg") SPC isFile("art/pic.alpha.jpg"));
echo("missing: " @ png2jpg("art/none.png"));
echo("holds freed: " @ clearTextureHolds());
setOpenGLMipReduction(9);
setOpenGLAnisotropy(4);
setOpenGLTextureCompressionHint("gl_nicest");
flushTextureCache();
echo("16-bit pref: " @ $pref::OpenGL::force16BitTexture);
quit();
