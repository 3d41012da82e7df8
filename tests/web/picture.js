// Compares two PNG pictures in the browser itself (it decodes PNG; no decoder of our
// own): the share of pixels whose largest channel difference exceeds `threshold`, and
// the mean channel difference over the whole picture.
'use strict';

async function comparePictures(context, pngA, pngB, threshold = 48) {
  const page = await context.newPage();
  try {
    return await page.evaluate(async ([a, b, limit]) => {
      const load = (base64) => new Promise((resolve, reject) => {
        const image = new Image();
        image.onload = () => resolve(image);
        image.onerror = () => reject(new Error('not a picture'));
        image.src = 'data:image/png;base64,' + base64;
      });
      const pixels = (image) => {
        const canvas = document.createElement('canvas');
        canvas.width = image.width;
        canvas.height = image.height;
        const g = canvas.getContext('2d');
        g.drawImage(image, 0, 0);
        return g.getImageData(0, 0, image.width, image.height).data;
      };
      const [ia, ib] = [await load(a), await load(b)];
      if (ia.width !== ib.width || ia.height !== ib.height)
        return {width: ia.width, height: ia.height, otherWidth: ib.width, otherHeight: ib.height,
          differingFraction: 1, meanDifference: 255};
      const [pa, pb] = [pixels(ia), pixels(ib)];
      let differing = 0, sum = 0;
      for (let i = 0; i < pa.length; i += 4) {
        let most = 0;
        for (let c = 0; c < 3; ++c) {
          const d = Math.abs(pa[i + c] - pb[i + c]);
          sum += d;
          if (d > most) most = d;
        }
        if (most > limit) ++differing;
      }
      const count = pa.length / 4;
      return {width: ia.width, height: ia.height, differingFraction: differing / count, meanDifference: sum / (count * 3)};
    }, [pngA.toString('base64'), pngB.toString('base64'), threshold]);
  } finally {
    await page.close();
  }
}

module.exports = {comparePictures};
