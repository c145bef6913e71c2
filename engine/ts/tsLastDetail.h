#pragma once
// stub: replaced when billboard details are built
// Billboard details: a shape drawn from pre-rendered pictures. Shapes own one per billboard
// detail; none are made yet.
class TSLastDetail
{
public:
   virtual ~TSLastDetail() {}
};
