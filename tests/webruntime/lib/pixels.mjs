// Colours of a screenshot at given points, read back through a canvas of the page itself
// (no image decoder needed on the Node side).
export async function pixelsAt(page, png, points) {
   return page.evaluate(
      async ([data, points]) => {
         const image = new Image();
         image.src = `data:image/png;base64,${data}`;
         await image.decode();
         const canvas = document.createElement('canvas');
         canvas.width = image.width;
         canvas.height = image.height;
         const context = canvas.getContext('2d');
         context.drawImage(image, 0, 0);
         return points.map(([x, y]) => Array.from(context.getImageData(Math.round(x), Math.round(y), 1, 1).data.slice(0, 3)));
      },
      [png.toString('base64'), points],
   );
}
