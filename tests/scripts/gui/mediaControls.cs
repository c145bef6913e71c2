// Bitmap controls and the colour picker from script, without a window.

// The selector stays inside the picker's area, one pixel in from its edges.
new GuiColorPickerCtrl(Pick) { DisplayMode = "HorizColor"; };
echo("extent: " @ Pick.getExtent());
Pick.setSelectorPos("-5 500");
echo("selector: " @ Pick.getSelectorPos());
Pick.setSelectorPos("40 10");
echo("selector: " @ Pick.getSelectorPos());
Pick.setSelectorPos("200 -3");
echo("selector: " @ Pick.getSelectorPos());
// A dropper may reach every pixel of the control.
Pick.DisplayMode = "Dropper";
Pick.setSelectorPos("-5 500");
echo("dropper: " @ Pick.getSelectorPos());

// A 1 x 1 picker (and a 0 x 0 one) has no area: the selector keeps the area's start.
new GuiColorPickerCtrl(Tiny) { MinExtent = "0 0"; Extent = "1 1"; DisplayMode = "BlendColor"; };
Tiny.setSelectorPos("7 7");
echo("tiny: " @ Tiny.getSelectorPos());
Tiny.Extent = "0 0";
Tiny.setSelectorPos("-7 -7");
echo("empty: " @ Tiny.getSelectorPos());

// The value is the base colour in Pallet mode, the picked colour otherwise.
new GuiColorPickerCtrl(Swatch);
echo("pallet: " @ Swatch.getValue());
Swatch.setValue("0.25 0.5 0.75 1");
echo("pallet: " @ Swatch.getValue() @ " base: " @ Swatch.BaseColor);
Swatch.DisplayMode = "VertAlpha";
echo("picked: " @ Swatch.getValue());
Swatch.setValue("junk");
echo("junk: " @ Swatch.BaseColor);

// The bitmap field names the image; a missing one leaves the control without a texture.
new GuiBitmapCtrl(Pic) { bitmap = "nothing/here.png"; wrap = true; };
echo("bitmap: " @ Pic.bitmap);
Pic.setBitmap("");
echo("cleared: [" @ Pic.bitmap @ "]");
Pic.setValue(300, 0);

new GuiBackgroundCtrl(Back);
echo("background container: " @ Back.isContainer);
echo("tiny extent: " @ Tiny.getExtent());

// A progress bar holds its value to [0, 1]; no number and NaN read as 0, infinity as 1.
new GuiProgressCtrl(Bar);
echo("progress: " @ Bar.getValue());
%values = "1.5 -2 0.25 nan inf -inf junk 0.999";
for (%i = 0; %i < getWordCount(%values); %i++)
{
   %v = getWord(%values, %i);
   Bar.setValue(%v);
   echo("progress " @ %v @ ": " @ Bar.getValue());
}

// A video control without a file, or with one that is missing, shows its background.
new GuiTheoraCtrl(Video);
echo("video: done " @ Video.done @ " background " @ Video.backgroundColor);
Video.setFile("");
echo("video empty: done " @ Video.done);
Video.setFile("missing.ogv");
echo("video missing: done " @ Video.done);
Video.stop();
echo("video stopped: done " @ Video.done);
Video.delete();

new GuiAviBitmapCtrl(Avi);
echo("avi: done " @ Avi.done);
new GuiFadeinBitmapCtrl(Fade);
echo("fade: " @ Fade.fadeinTime SPC Fade.waitTime SPC Fade.fadeoutTime SPC Fade.done);
new GuiChunkedBitmapCtrl(Title) { bitmap = "missing.png"; };
echo("chunked: " @ Title.bitmap);
quit();
