// Solvers, rounding, trigonometry and clamping.
echo(mSolveQuadratic(1, -3, 2));
echo(mSolveQuadratic(0, 0, 5));
echo(mSolveQuadratic(1, 0, 1));
echo(mSolveCubic(1, -6, 11, -6));
echo(mSolveQuartic(0, 1, -6, 11, -6));
echo(mSolveQuartic(1, -10, 35, -50, 24));
echo(mFloor(2.7) SPC mFloor(-2.2) SPC mCeil(2.2) SPC mCeil(-2.7));
echo(mRound(2.3) SPC mRound(2.5) SPC mRound(-0.7) SPC mRound(-2.5) SPC mRound(0.49));
echo(mFloor(1e20) SPC mCeil(-1e20));
echo(mFloatLength(3.14159, 2) SPC mFloatLength(3.14159, 0) SPC mFloatLength(3.14159, 12) SPC mFloatLength(2.5, -1));
echo(mAbs(-2.5) SPC mSqrt(16) SPC mPow(2, 10) SPC mLog(1));
echo(mSin(0) SPC mCos(0) SPC mTan(0) SPC mAsin(1) SPC mAcos(1));
echo(mAtan(1, 1) SPC mAtan(0, -1));
echo(mRadToDeg(3.14159265) SPC mDegToRad(180));
echo(mClamp(5, 0, 1) SPC mClamp(-5, 0, 1) SPC mClamp(0.5, 0, 1) SPC mClamp(3, 4, 2));
quit();
